// List<T>: a vector whose [] is bounds-checked, so a list shorter than an index ends the step
// (the hook guard catches IndexOutOfRange) instead of reading past the end.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"

namespace pel {

template <class T>
class List : public std::vector<T> {
public:
    using std::vector<T>::vector;

    T& operator[](std::size_t i) { return this->at(check(i)); }
    const T& operator[](std::size_t i) const { return this->at(check(i)); }
    int count() const { return static_cast<int>(this->size()); }

private:
    std::size_t check(std::size_t i) const
    {
        if (i >= this->size())
            throw IndexOutOfRange("IndexOutOfRange: index " + std::to_string(static_cast<long long>(i)) + " of a list of " +
                                  std::to_string(this->size()));
        return i;
    }
};

}
