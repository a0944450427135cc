#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/FileIdentity.h"

namespace knapsack {

// A file named on the command line, open for writing through its descriptor. Opening it neither
// empties it nor moves its content: a program can open all of its output files first and empty
// them only once every one has opened. The descriptor is closed with the object.
class OutputFile {
  public:
    // The existing file at path, or nothing when no file is there yet. Throws CannotOpenFile, or
    // std::bad_alloc when the system lacks the memory to open it.
    static std::optional<OutputFile> openExisting(const std::string& path);
    // The file at path, created when it does not exist (also where a symbolic link to a missing
    // file points); throws as openExisting does.
    static OutputFile openOrCreate(const std::string& path);

    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    const std::string& path() const { return name; }
    std::optional<FileIdentity> identity() const;

    // Whether empty() can cut the file: false for a file sealed against shrinking or writing (a
    // memory file), which keeps its content whatever is tried.
    bool canBeEmptied() const;
    // Cuts the file to nothing; false when it could not be cut. What is not a regular file (a
    // device, a pipe) keeps nothing and is left alone.
    bool empty() const;
    // Removes the file again if opening it created it; a file that was there before stays.
    void removeIfCreated() const;

    // Where the next write lands in a regular file; nothing for a pipe or a device, which cannot
    // be cut back.
    std::optional<off_t> writePosition() const;
    // Writes all of text; false when the system took only part of it or none (a full disk, the
    // file-size limit, a closed pipe).
    bool writeAll(std::string_view text) const;
    // Cuts a regular file back to `length` bytes, dropping what was written after it.
    void cutBackTo(off_t length) const;

    // Closes the descriptor now; false when the close failed.
    bool close();

  private:
    OutputFile(int openedDescriptor, std::string openedPath);
    // Notes the file that a symbolic link led to when opening created it there.
    void noteCreatedFile();

    int descriptor;
    std::string name;
    std::string createdFile;  // the file that opening created, empty when it existed before
    bool regular;             // a regular file, which can be emptied and cut back
};

}  // namespace knapsack
