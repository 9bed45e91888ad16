#include "ArgumentVector.h"

#include <algorithm>

ArgumentVector::ArgumentVector(const QStringList &elements)
{
    for (const QString &element : elements) {
        auto buffer = std::make_unique<char16_t[]>(size_t(element.size()) + 1);
        std::copy_n(element.utf16(), element.size(), buffer.get());
        buffer[element.size()] = 0;
        pointers.push_back(buffer.get());
        buffers.push_back(std::move(buffer));
    }
}
