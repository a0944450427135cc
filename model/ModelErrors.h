#pragma once

#include <exception>

namespace knapsack {

// The failures of the model's operations. They carry no text for a user: the program that uses
// the model decides what to tell about each.
class ModelError : public std::exception {};

// A line that does not hold a complete instance, or holds a number outside the 32-bit range.
class MalformedLine : public ModelError {
  public:
    const char* what() const noexcept override { return "malformed instance line"; }
};

// A complete instance line with a negative weight or cost: the methods take every weight and cost
// to be 0 or more.
class NegativeWeightOrCost : public ModelError {
  public:
    const char* what() const noexcept override { return "negative weight or cost"; }
};

// An index outside an array.
class IndexOutOfBounds : public ModelError {
  public:
    const char* what() const noexcept override { return "index out of bounds"; }
};

// An item added to a selection that holds it already.
class ItemAddedTwice : public ModelError {
  public:
    const char* what() const noexcept override { return "item added twice"; }
};

}  // namespace knapsack
