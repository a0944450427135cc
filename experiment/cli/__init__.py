"""The command lines of the tool: the arguments checked into a plan, and the run or comparison."""
