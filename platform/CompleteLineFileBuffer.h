#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <streambuf>

namespace knapsack {

// An output stream buffer over an open file descriptor that leaves complete lines only: bytes are
// gathered in a buffer of fixed size and written with write(). When a write fails (a full disk,
// the file-size limit) a regular file is cut back to the end of the last complete line written
// through this buffer, and every later output fails. The same cut is made when the buffer is
// destroyed with a line written only in part (a line longer than the buffer, when the program
// stops before finishing it, e.g. for lack of memory); bytes gathered and not yet written are
// dropped then, so flush first. Pipes and devices cannot be cut: they keep what they took.
class CompleteLineFileBuffer : public std::streambuf {
  public:
    static constexpr std::size_t kDefaultCapacity = 64 * 1024;

    // Allocates the buffer (std::bad_alloc when it cannot) and notes where the file's own content
    // ends, which is never cut.
    explicit CompleteLineFileBuffer(int descriptor, std::size_t capacity = kDefaultCapacity);

    ~CompleteLineFileBuffer() override;

    CompleteLineFileBuffer(const CompleteLineFileBuffer&) = delete;
    CompleteLineFileBuffer& operator=(const CompleteLineFileBuffer&) = delete;

  protected:
    int_type overflow(int_type character) override;
    int sync() override;

  private:
    // Writes everything gathered; false after a failed write, which also cuts the file back.
    bool writeGathered();
    // Records the end of the last complete line among `count` bytes just written from `data`.
    void noteLineEnd(const char* data, std::size_t count);
    void cutBackToLastLine() const;

    int descriptor;
    std::unique_ptr<char[]> buffer;
    std::size_t capacity;
    bool canCut = false;          // a regular file whose position is known
    off_t lastLineEnd = 0;        // file offset just after the last complete line written
    bool endsInsideLine = false;  // the last byte written is not a line end
    bool failed = false;
};

}  // namespace knapsack
