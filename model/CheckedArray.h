#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

namespace knapsack {

// Throws IndexOutOfBounds; kept out of line so that the access stays small.
[[noreturn]] void throwIndexOutOfBounds();

// The solver's one container: an owning array whose count is fixed until the next resize, and
// whose element access rejects any index outside the array. Copies are deep.
//
// A resize discards the contents. Elements of a plain type are left unset; elements of a class
// type are default-constructed. A count of 0 or less means no storage and no valid index.
template <typename Element>
class CheckedArray {
  public:
    CheckedArray() = default;
    CheckedArray(const CheckedArray& source) { *this = source; }
    CheckedArray(CheckedArray&& source) noexcept { *this = std::move(source); }

    CheckedArray& operator=(const CheckedArray& source) {
        if (this == &source) {
            return *this;
        }
        // Storage of the right size is reused: the elements are overwritten one by one either way.
        if (source.count != count || !elements) {
            resize(static_cast<int32_t>(source.count));
        }
        std::copy(source.elements.get(), source.elements.get() + source.count, elements.get());
        return *this;
    }

    CheckedArray& operator=(CheckedArray&& source) noexcept {
        elements = std::move(source.elements);
        count = std::exchange(source.count, 0);
        return *this;
    }

    void resize(int32_t newCount) {
        // The old storage goes first, and the count changes only once the new storage exists, so
        // a failed allocation leaves a valid empty array behind.
        elements.reset();
        count = 0;
        if (newCount > 0) {
            elements.reset(new Element[static_cast<uint32_t>(newCount)]);
            count = static_cast<uint32_t>(newCount);
        }
    }

    Element& operator[](int32_t index) { return elements[checked(index)]; }
    const Element& operator[](int32_t index) const { return elements[checked(index)]; }

  private:
    uint32_t checked(int32_t index) const {
        // One unsigned compare rejects both negative indexes and those past the end.
        const auto position = static_cast<uint32_t>(index);
        if (position >= count) [[unlikely]] {
            throwIndexOutOfBounds();
        }
        return position;
    }

    std::unique_ptr<Element[]> elements;
    uint32_t count = 0;  // the number of valid indexes: the count of the last resize, or 0
};

}  // namespace knapsack
