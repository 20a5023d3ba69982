/*
 * Keeps the picture and what decides whether a pixel may be drawn. Nested masks share one stencil
 * of counts: entering adds a level, ExtendMask raises pixels to it, and leaving lowers them again.
 * Masks must therefore be left in reverse order, and only the innermost can be extended.
 */
#include "Surface.h"

#include <algorithm>
#include <new>

namespace lumora::zandel::software {

RectangleT<int> Intersect(const RectangleT<int>& a, const RectangleT<int>& b)
{
    const RectangleT<int> common(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                                 std::min(a.bottom, b.bottom));
    return common.left < common.right && common.top < common.bottom ? common : RectangleT<int>();
}

bool Surface::Resize(const SizeT<int>& size)
{
    if (size.width < 0 || size.height < 0 || size.width > MaxSide || size.height > MaxSide)
        return false;

    try {
        m_pixels.assign(static_cast<size_t>(size.width) * size.height, Pixel());
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Must precede the new size, because leaving masks finds the stencil's rows by the old width.
    BeginScene();
    m_size = size;
    return true;
}

void Surface::Fill(const Color& color)
{
    // The colour is stored as given, not multiplied by its alpha.
    const Pixel pixel{ToByte(color.red), ToByte(color.green), ToByte(color.blue), ToByte(color.alpha)};
    std::fill(m_pixels.begin(), m_pixels.end(), pixel);
}

void Surface::BeginScene()
{
    m_orders.Clear();
    m_depths.Clear();
    while (IsMasked())
        LeaveMask();
}

void Surface::EnterMask()
{
    // Leaving all masks returns the stencil to zeros, so only added pixels need a value.
    m_stencil.resize(m_pixels.size());
    // An inside-out box, which the first span turns into a real one.
    m_maskBounds.emplace_back(m_size.width, m_size.height, 0, 0);
}

void Surface::ExtendMask(std::span<const Span> spans)
{
    const auto outerLevel = static_cast<uint32_t>(m_maskBounds.size() - 1);
    RectangleT<int>& bounds = m_maskBounds.back();
    for (const Span& span : spans) {
        bounds = {std::min(bounds.left, span.left), std::min(bounds.top, span.y), std::max(bounds.right, span.right),
                  std::max(bounds.bottom, span.y + 1)};
        uint32_t* row = &m_stencil[GetIndex(0, span.y)];
        // In a second mask, 1 becomes 2, while a 0 outside the first mask stays. Overlapping
        // triangles raise a pixel only once.
        std::replace(row + span.left, row + span.right, outerLevel, outerLevel + 1);
    }
}

void Surface::LeaveMask()
{
    if (!IsMasked())
        return;

    const RectangleT<int> bounds = GetMaskBounds();
    const auto level = static_cast<uint32_t>(m_maskBounds.size());
    for (int y = bounds.top; y < bounds.bottom; ++y) {
        uint32_t* row = &m_stencil[GetIndex(0, y)];
        std::replace(row + bounds.left, row + bounds.right, level, level - 1);
    }
    m_maskBounds.pop_back();
}

RectangleT<int> Surface::GetMaskBounds() const
{
    const RectangleT<int> all(0, 0, m_size.width, m_size.height);
    // The innermost box suffices, since a pixel inside all masks was raised by that one too.
    return IsMasked() ? Intersect(all, m_maskBounds.back()) : all;
}

} // namespace lumora::zandel::software
