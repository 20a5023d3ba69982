#include <DataCompressor.h>

#include <climits>
#include <new>
#include <zlib.h>

namespace {

/// No deflate stream grows by more than this; a larger expected size is refused before it is allocated.
constexpr unsigned long long MaxExpansion = 1032;

int GetLevel(DataCompressor::Strategy strategy)
{
    switch (strategy) {
    case DataCompressor::Fastest:
        return Z_BEST_SPEED;
    case DataCompressor::Smallest:
        return Z_BEST_COMPRESSION;
    default:
        return Z_DEFAULT_COMPRESSION;
    }
}

/// Lets `fill`, a zlib call, write into a new buffer, and hands that out if it succeeds.
template <class Fill>
bool Produce(uLongf capacity, unsigned char*& output, unsigned int& outputSize, Fill fill)
{
    auto* buffer = new (std::nothrow) unsigned char[capacity];
    uLongf size = capacity;
    if (!buffer || fill(buffer, &size) != Z_OK || size > UINT_MAX) {
        delete[] buffer;
        return false;
    }

    output = buffer;
    outputSize = static_cast<unsigned int>(size);
    return true;
}

} // namespace

int DataCompressor::Compress(const unsigned char* input, unsigned int inputSize, unsigned char*& output,
                             unsigned int& outputSize, Strategy strategy)
{
    return input && Produce(compressBound(inputSize), output, outputSize, [&](Bytef* buffer, uLongf* size) {
               return compress2(buffer, size, input, inputSize, GetLevel(strategy));
           });
}

int DataCompressor::Decompress(const unsigned char* input, unsigned int inputSize, unsigned char*& output,
                               unsigned int& outputSize)
{
    return input && outputSize <= inputSize * MaxExpansion &&
           Produce(outputSize, output, outputSize,
                   [&](Bytef* buffer, uLongf* size) { return uncompress(buffer, size, input, inputSize); });
}
