#pragma once

/// Lossless compression of a block of bytes, from any thread. Both operations answer non-zero on success and then hand
/// the caller a buffer to free with `delete[]`; on failure they leave `output` and `outputSize` alone.
class DataCompressor {
public:
    enum Strategy { Fastest = 0, Balanced = 1, Smallest = 2 };

    static int Compress(const unsigned char* input, unsigned int inputSize, unsigned char*& output,
                        unsigned int& outputSize, Strategy strategy);

    /// `outputSize` is the expected size on entry and the real one on return. The input may be any bytes at all; it
    /// fails when they hold more than was expected.
    static int Decompress(const unsigned char* input, unsigned int inputSize, unsigned char*& output,
                          unsigned int& outputSize);
};
