#pragma once
// The setup engine's argument vector, built from a list of strings: one newly allocated zero-terminated
// UTF-16 copy of each element, freed with the vector.
#include <QStringList>

#include <memory>
#include <vector>

class ArgumentVector
{
public:
    explicit ArgumentVector(const QStringList &elements);

    const char16_t *const *argv() const { return pointers.data(); }
    int argc() const { return int(buffers.size()); }

private:
    std::vector<std::unique_ptr<char16_t[]>> buffers;
    std::vector<const char16_t *> pointers;
};
