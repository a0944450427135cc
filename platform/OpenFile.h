#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/FileIdentity.h"

namespace knapsack {

// A file named on the command line, open for reading as a stream. The stream is closed when the
// object is destroyed, unless close() was called first.
class OpenFile {
  public:
    // Throws CannotOpenFile when the file cannot be opened (a directory cannot be opened as a
    // file), or std::bad_alloc when the system lacks the memory to open it.
    static OpenFile forReading(const std::string& path);

    std::FILE* stream() const { return file.get(); }
    std::optional<FileIdentity> identity() const;

    // Closes the stream now; false when the close failed.
    bool close();

  private:
    struct Closer {
        void operator()(std::FILE* stream) const { std::fclose(stream); }
    };

    explicit OpenFile(std::FILE* stream) : file(stream) {}

    std::unique_ptr<std::FILE, Closer> file;
};

}  // namespace knapsack
