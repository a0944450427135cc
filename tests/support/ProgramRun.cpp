/*
 * Starts a program as a child process with standard input from a file, or /dev/null when none is
 * named. Its output and errors are captured into files of a temporary folder. It waits for the
 * child and returns how it ended together with both captured texts. The file helpers beside it
 * throw runtime_error when a file cannot be read or written.
 */
#include "support/ProgramRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/TempDir.h"

extern char** environ;

namespace testing_support {

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& standardInputFile) {
    TempDir capture;
    const std::string outPath = capture.file("stdout");
    const std::string errPath = capture.file("stderr");
    const std::string inPath = standardInputFile.empty() ? "/dev/null" : standardInputFile;

    // These actions open descriptors 0, 1 and 2 in the child before the program starts, truncating
    // the capture files.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // posix_spawn needs the argument list to end in a null pointer; the program path is passed as
    // argv[0].
    argv.push_back(nullptr);

    pid_t child = 0;
    // The path is used as given, with no PATH search, and the child inherits this process's
    // environment.
    const int spawnError =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    int status = 0;
    // waitpid is called again until it reports on the child, for instance after a signal
    // interrupts it.
    while (waitpid(child, &status, 0) < 0) {
    }

    ProgramResult result;
    // A normal exit fills exitStatus, and a death by signal fills signal instead.
    if (WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    // Both files are read after the child has ended and before the temporary folder is removed.
    result.standardOutput = readFile(outPath);
    result.standardError = readFile(errPath);
    return result;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

void writeFile(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    // Checking after the write catches a failure to open the file as well as a failure to write
    // it.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

bool fileExists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

}  // namespace testing_support
