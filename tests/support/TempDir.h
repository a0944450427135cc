#pragma once

#include <string>

namespace testing_support {

// A fresh directory, removed with everything in it when the object goes out of scope.
class TempDir {
  public:
    enum class Place {
        kTemporaryFolder,      // the system's temporary folder
        kMemoryWherePossible,  // /dev/shm when it can be written: many times faster for files
                               // that are created and emptied again and again
    };

    explicit TempDir(Place place = Place::kTemporaryFolder);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return directory; }
    std::string file(const std::string& name) const { return directory + "/" + name; }

  private:
    std::string directory;
};

}  // namespace testing_support
