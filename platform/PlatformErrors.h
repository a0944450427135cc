#pragma once

#include <exception>
#include <string>
#include <utility>

namespace knapsack {

// A file that cannot be opened as asked; a directory counts as a file that cannot be opened.
class CannotOpenFile : public std::exception {
  public:
    explicit CannotOpenFile(std::string path) : path_(std::move(path)) {}

    const char* what() const noexcept override { return "cannot open file"; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// A stream that could not be read.
class ReadError : public std::exception {
  public:
    const char* what() const noexcept override { return "read error"; }
};

}  // namespace knapsack
