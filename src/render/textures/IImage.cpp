/*
 * Turns 24-bit and 32-bit pixels into 16-bit textures by ordered dithering. The threshold matrices
 * for blue, green and red are built at compile time from a fixed first row and a dispersed order
 * for the other rows. DitherToTexture picks pixel size and reduction by the bit depth; the Dither
 * template then walks the rows, finds the matrix cell of each pixel and hands the 16-bit result to
 * a new texture.
 */
#include <lumora/render/textures/IImage.h>

#include <lumora/render/textures/Texture.h>

#include <algorithm>
#include <array>
#include <bit>

namespace lumora::zandel {

namespace {

constexpr unsigned int MatrixSide = 16;
constexpr unsigned int MatrixCells = MatrixSide * MatrixSide;

using DitherRow = std::array<unsigned char, MatrixSide>;
using DitherMatrix = std::array<unsigned char, MatrixCells>;

/// The cell that ordered dithering switches on `rank`-th: each lies as far as it can from those before it.
constexpr unsigned int GetDispersedCell(unsigned int rank)
{
    // Each pair of bits in the rank picks a quadrant, the lowest pair the largest one. Ranks 0 to
    // 3 give cells 0, 136, 8 and 128; rank 4 starts again four rows down and four columns across,
    // at 68.
    unsigned int row = 0;
    unsigned int column = 0;
    for (unsigned int bit = MatrixSide / 2; bit != 0; bit /= 2, rank /= 4) {
        row |= rank & 1 ? bit : 0;
        column |= (rank ^ rank >> 1) & 1 ? bit : 0;
    }
    return row * MatrixSide + column;
}

/// Spreads the thresholds that the first row leaves over the other rows. `shift` moves the pattern sideways, so that
/// the channels of a grey do not all step at the same pixels.
constexpr DitherMatrix MakeDitherMatrix(const DitherRow& firstRow, unsigned int shift)
{
    DitherMatrix matrix{};
    std::copy(firstRow.begin(), firstRow.end(), matrix.begin());

    unsigned int threshold = 0;
    for (unsigned int rank = 0; rank < MatrixCells; ++rank) {
        // XOR with a shift below 16 changes the column alone and never maps two cells to one, so
        // the loop still reaches each cell once.
        const unsigned int cell = GetDispersedCell(rank) ^ shift;
        if (cell < MatrixSide)
            continue;
        // Values used by the first row are passed over, so with 16 different ones there the matrix
        // holds each of 0 to 255 once. For blue, rank 0 falls in the first row, and rank 1 puts
        // threshold 0 in cell 136.
        while (std::find(firstRow.begin(), firstRow.end(), threshold) != firstRow.end())
            ++threshold;
        matrix[cell] = static_cast<unsigned char>(threshold++);
    }
    return matrix;
}

constexpr DitherMatrix BlueDither =
    MakeDitherMatrix({192, 11, 183, 125, 26, 145, 44, 244, 8, 168, 139, 38, 174, 27, 141, 43}, 0);
constexpr DitherMatrix GreenDither =
    MakeDitherMatrix({184, 63, 169, 99, 204, 70, 111, 179, 62, 231, 101, 206, 132, 85, 237, 109}, 1);
constexpr DitherMatrix RedDither =
    MakeDitherMatrix({23, 233, 121, 159, 89, 149, 46, 82, 157, 122, 24, 150, 52, 226, 61, 143}, 2);

// Byte order within a source pixel; a 24-bit pixel ends after Red.
enum SourceByte { Blue, Green, Red, Alpha };

/// Cuts a channel down to `Bits`, after adding as much of the threshold as the cut takes away.
template <int Bits>
int Reduce(int channel, int threshold)
{
    // With 5 bits, channel 100 lies halfway between steps 12 and 13: threshold 128 adds 4 and
    // gives 13, threshold 127 adds 3 and gives 12. The minimum keeps 255 plus 7, which would give
    // 32, at 31.
    return std::min((channel + (threshold >> Bits)) >> (8 - Bits), (1 << Bits) - 1);
}

int DitherToRgb565(const unsigned char* pixel, unsigned int cell)
{
    using Layout = Rgb565Layout;
    return Reduce<Layout::RedBits>(pixel[Red], RedDither[cell]) << Layout::RedShift |
           Reduce<Layout::GreenBits>(pixel[Green], GreenDither[cell]) << Layout::GreenShift |
           Reduce<Layout::BlueBits>(pixel[Blue], BlueDither[cell]) << Layout::BlueShift;
}

int DitherToRgba4444(const unsigned char* pixel, unsigned int cell)
{
    using Layout = Rgba4444Layout;
    constexpr int Bits = Layout::ChannelBits;
    return Reduce<Bits>(pixel[Red], RedDither[cell]) << Layout::RedShift |
           Reduce<Bits>(pixel[Green], GreenDither[cell]) << Layout::GreenShift |
           Reduce<Bits>(pixel[Blue], BlueDither[cell]) << Layout::BlueShift |
           Reduce<Bits>(pixel[Alpha], BlueDither[cell]) << Layout::AlphaShift;
}

struct SourceImage {
    const unsigned char* pixels;
    size_t pitch;
    unsigned int width;
    unsigned int height;
};

template <size_t PixelSize, auto DitherPixel>
bool Dither(const SourceImage& image, TextureFormat::Enum format, Texture& texture)
{
    const uint64_t count = uint64_t(image.width) * image.height;
    List<uint16_t> reduced;
    // The count is 64 bits wide and tested before the cast, so neither it nor the byte size can
    // overflow an int.
    if (count > INT32_MAX / sizeof(uint16_t) || !reduced.Resize(static_cast<unsigned int>(count)))
        return false;

    uint16_t* target = reduced.GetData();
    // The last source row is written first, which turns the image upside down. Testing y before
    // lowering it ends the loop, as an unsigned y never drops below zero.
    for (unsigned int y = image.height; y-- > 0;) {
        const unsigned char* row = image.pixels + y * image.pitch;
        for (unsigned int x = 0; x < image.width; ++x) {
            const unsigned int cell = y % MatrixSide * MatrixSide + (image.width - 1 - x) % MatrixSide;
            *target++ = static_cast<uint16_t>(DitherPixel(row + x * PixelSize, cell));
        }
    }

    texture.Initialize(static_cast<int>(image.width), static_cast<int>(image.height), format, reduced.GetData(),
                       static_cast<int>(image.width * sizeof(uint16_t)));
    return true;
}

} // namespace

IImage::IImage() = default;

IImage::~IImage() = default;

unsigned int IImage::NextPowerTwo(unsigned int value)
{
    constexpr unsigned int LargestPower = 1u << 31;
    // std::bit_ceil is undefined when its result does not fit, hence the upper bound. 5 gives 8, 8
    // stays 8, and a result of 0 means there is no answer.
    return value == 0 || value > LargestPower ? 0 : std::bit_ceil(value);
}

bool IImage::DitherToTexture(unsigned char* pixels, unsigned int pitch, unsigned int width, unsigned int height)
{
    if (!pixels || pitch == 0 || width == 0 || height == 0)
        return false;

    const SourceImage image = {pixels, pitch, width, height};
    const Ref<Texture> texture = new Texture;
    if (m_bitsPerPixel == 24 && !Dither<3, DitherToRgb565>(image, TextureFormat::Rgb565, *texture))
        return false;
    if (m_bitsPerPixel == 32 && !Dither<4, DitherToRgba4444>(image, TextureFormat::Rgba4444, *texture))
        return false;

    // Assigned last, so a failed call leaves the earlier texture in place.
    m_texture = texture;
    return true;
}

} // namespace lumora::zandel
