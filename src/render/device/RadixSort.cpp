#include <lumora/render/device/RadixSort.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace lumora::zandel {

namespace {

constexpr unsigned DigitBits = 8;
constexpr unsigned DigitValues = 1 << DigitBits;
constexpr unsigned DigitsPerKey = 4;

/// Up to this many keys are sorted by insertion before the counters could even be cleared.
constexpr unsigned InsertionSortLimit = 24;

// A key may look like any NaN, so it never travels as a float.
uint32_t LoadKey(const float* key)
{
    uint32_t bits;
    std::memcpy(&bits, key, sizeof bits);
    return bits;
}

void StoreKey(uint32_t bits, float* key)
{
    std::memcpy(key, &bits, sizeof bits);
}

unsigned GetDigit(uint32_t key, unsigned digit)
{
    return (key >> (digit * DigitBits)) % DigitValues;
}

void InsertionSort(float* keys, unsigned* values, unsigned count)
{
    for (unsigned i = 1; i < count; ++i) {
        const uint32_t key = LoadKey(keys + i);
        const unsigned value = values[i];
        unsigned place = i;
        for (; place > 0 && LoadKey(keys + place - 1) > key; --place) {
            StoreKey(LoadKey(keys + place - 1), keys + place);
            values[place] = values[place - 1];
        }
        StoreKey(key, keys + place);
        values[place] = value;
    }
}

} // namespace

void RadixSortF_8(float* keys, float* scratchKeys, unsigned* values, unsigned* scratchValues, unsigned count)
{
    if (count <= InsertionSortLimit)
        return InsertionSort(keys, values, count);

    unsigned places[DigitsPerKey][DigitValues] = {};
    for (unsigned i = 0; i < count; ++i) {
        for (unsigned digit = 0; digit < DigitsPerKey; ++digit)
            ++places[digit][GetDigit(LoadKey(keys + i), digit)];
    }

    // An even number of rounds ends in the arrays that the caller passed.
    for (unsigned digit = 0; digit < DigitsPerKey; ++digit) {
        unsigned sum = 0;
        for (unsigned& place : places[digit])
            sum += std::exchange(place, sum);

        for (unsigned i = 0; i < count; ++i) {
            const uint32_t key = LoadKey(keys + i);
            const unsigned place = places[digit][GetDigit(key, digit)]++;
            StoreKey(key, scratchKeys + place);
            scratchValues[place] = values[i];
        }
        std::swap(keys, scratchKeys);
        std::swap(values, scratchValues);
    }
}

} // namespace lumora::zandel
