"""Reading the instance files and the solver's reports, and checking them against each other."""
