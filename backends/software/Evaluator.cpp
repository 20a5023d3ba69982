/*
 * Interprets a material's program, one instruction at a time over a batch of up to 64 vertices or
 * fragments. The draw stage runs first and leaves its results in the registers, where the vertex
 * and fragment stages find them. Shaded vertices are stored as position plus varyings, and the
 * corners of the current triangle point into that store. So a draw has to begin before its
 * vertices are shaded, and a triangle before its fragments.
 */
#include "Evaluator.h"

#include <lumora/material/blocks/VariableBlocks.h>

#include <bit>
#include <cmath>

namespace lumora::zandel::software {
namespace {

using namespace backend;

/// What the anti-aliased materials look their coverage up in: nothing up to u = 1/4, and all from u = 3/4 on.
constexpr unsigned char EdgeDistribution[] = {0, 255};

// `result` is declared not to overlap the inputs, so an instruction that comes here needs a target
// other than its operands.
template <class Operation>
void ForEachLane(float* __restrict result, const float* a, const float* b, size_t count, Operation operation)
{
    for (size_t i = 0; i < count; ++i)
        result[i] = operation(a[i], b[i]);
}

} // namespace

bool Evaluator::BeginDraw(const Program& program, const unsigned char* values, PixelCache& cache, int surfaceHeight)
{
    m_program = &program;
    m_values = values;
    m_surfaceHeight = surfaceHeight;
    if (m_registers.size() < program.registerCount * Lanes)
        m_registers.resize(program.registerCount * Lanes);

    m_samplers.assign(program.samplers.size(), {});
    for (size_t i = 0; i < m_samplers.size(); ++i) {
        if (!BindSampler(m_samplers[i], program.samplers[i].variable, cache))
            return false;
    }

    // Fills all lanes, since later batches of any size read these registers without computing them
    // again.
    Run(Stage::Draw, Lanes);
    return true;
}

bool Evaluator::BindSampler(Sampler& sampler, const MaterialBlock* variable, PixelCache& cache) const
{
    if (!variable)
        return true;

    const auto& block = static_cast<const MaterialBlock_TextureVariable&>(*variable);
    Texture* texture = block.GetValue(m_values).texture.Get();
    if (!texture) {
        // Without a texture this one variable gets the built-in edge ramp. Any other sampler stays
        // as it was constructed, and the draw still goes ahead.
        if (block.GetNameHash() == "Distribution"_id)
            sampler.BindAlphaRow(EdgeDistribution);
        return true;
    }

    const bool bound = sampler.Bind(*texture, cache);
    if (block.OverrideWrapMode)
        sampler.SetWrapModes(block.WrapModeU, block.WrapModeV);
    return bound;
}

bool Evaluator::HasPremultipliedTexture() const
{
    return std::any_of(m_samplers.begin(), m_samplers.end(), [](const Sampler& s) { return s.IsPremultiplied(); });
}

// Works in batches: 130 vertices run as 64, 64 and 2. Registers hold one component for all lanes,
// so the results are regrouped here by vertex; with three varyings each takes seven floats.
// Resizing may move the storage, so positions and corners fetched earlier must not be used
// afterwards.
void Evaluator::ShadeVertices(const Geometry& geometry)
{
    const size_t total = geometry.GetVertexCount();
    m_geometry = &geometry;
    m_vertices.resize(total * GetVertexSize());

    float* next = m_vertices.data();
    for (m_firstVertex = 0; m_firstVertex < total; m_firstVertex += Lanes) {
        const size_t count = std::min(Lanes, total - m_firstVertex);
        Run(Stage::Vertex, count);
        for (size_t lane = 0; lane < count; ++lane) {
            for (const Register component : m_program->position)
                *next++ = GetLanes(component)[lane];
            for (const Register varying : m_program->varyings)
                *next++ = GetLanes(varying)[lane];
        }
    }
}

// The corners skip the position and point at the first varying, so a varying's index can be used
// on them directly. They hold until the vertices are shaded again.
void Evaluator::BeginTriangle(const std::array<size_t, 3>& vertices, const Triangle& triangle)
{
    for (size_t i = 0; i < vertices.size(); ++i)
        m_corners[i] = GetPosition(vertices[i]) + PositionSize;
    if (!m_samplers.empty())
        ChooseFilters(triangle);
}

// Gives each texture axis one rate for the whole triangle: the length of the varying's gradient,
// in change per pixel. With corners at (0, 0), (100, 0) and (0, 100) and a varying of 0, 1 and 0,
// `alongX` is 100, `alongY` is 0 and `area` is 10000, which makes 0.01. The varyings are not
// divided by w, so perspective within the triangle does not count.
void Evaluator::ChooseFilters(const Triangle& triangle)
{
    const auto& [a, b, c] = triangle;
    const double x1 = b.x / b.w - a.x / a.w, y1 = b.y / b.w - a.y / a.w;
    const double x2 = c.x / c.w - a.x / a.w, y2 = c.y / c.w - a.y / a.w;
    const double area = std::abs(x1 * y2 - x2 * y1);

    for (size_t i = 0; i < m_samplers.size(); ++i) {
        for (int axis = 0; axis < 2; ++axis) {
            const int varying = m_program->samplers[i].varyings[axis];
            // This coordinate is not tied to a single varying, so there is no gradient to take and
            // the rate is left alone.
            if (varying == SamplerUse::NoVarying)
                continue;
            const double change1 = m_corners[1][varying] - m_corners[0][varying];
            const double change2 = m_corners[2][varying] - m_corners[0][varying];
            const double alongX = change1 * y2 - change2 * y1, alongY = change2 * x1 - change1 * x2;
            m_samplers[i].SetRate(axis, std::sqrt(alongX * alongX + alongY * alongY) / area);
        }
    }
}

// The count must not exceed `Lanes`. The colours stay readable in the registers until the next
// stage runs over them.
void Evaluator::ShadeFragments(const Fragments& fragments)
{
    m_fragments = &fragments;
    Run(Stage::Fragment, fragments.count);
}

void Evaluator::Run(Stage::Enum stage, size_t count)
{
    for (const Instruction& instruction : m_program->stages[stage])
        Execute(instruction, count);
}

void Evaluator::Execute(const Instruction& instruction, size_t count)
{
    float* result = GetLanes(instruction.target);
    const float* first = GetLanes(instruction.first);
    const float* second = GetLanes(instruction.second);
    const auto compute = [&](auto operation) { ForEachLane(result, first, second, count, operation); };

    switch (instruction.opcode) {
    case Opcode::Constant:
        std::fill_n(result, count, instruction.value);
        return;
    case Opcode::Global: {
        const MaterialBlock& variable = *instruction.block;
        // Read once and copied to every lane, as an instance's value is the same throughout the
        // draw.
        std::fill_n(result, count, ReadGlobal(variable, m_values + variable.GetInstanceOffset(), instruction.index));
        return;
    }
    case Opcode::Attribute:
        return LoadAttribute(instruction, count);
    case Opcode::Varying:
        return LoadVarying(instruction, count);
    case Opcode::FragmentCoord:
        return LoadFragmentCoord(instruction, count);
    case Opcode::Add:
        return compute([](float a, float b) { return a + b; });
    case Opcode::Subtract:
        return compute([](float a, float b) { return a - b; });
    case Opcode::Multiply:
        return compute([](float a, float b) { return a * b; });
    case Opcode::Divide:
        return compute([](float a, float b) { return a / b; });
    // A base of zero gives 0 even with an exponent of 0, where `std::pow` alone would give 1.
    case Opcode::Pow:
        // The materials raise a cosine before they clamp it, and no face that is turned away is to shine.
        return compute([](float a, float b) { return a > 0.0f ? std::pow(a, b) : 0.0f; });
    // A comparison with NaN fails, so here and in `Max` the second operand is the result if either
    // one is NaN.
    case Opcode::Min:
        return compute([](float a, float b) { return a < b ? a : b; });
    case Opcode::Max:
        return compute([](float a, float b) { return a > b ? a : b; });
    case Opcode::Step:
        return compute([](float edge, float value) { return value < edge ? 0.0f : 1.0f; });
    case Opcode::SquareRoot:
        return compute([](float a, float) { return std::sqrt(a); });
    case Opcode::Truncate:
        return compute([](float a, float) { return std::trunc(a); });
    case Opcode::Sample:
        return m_samplers[instruction.index].Sample(first, second, count, result, Lanes);
    case Opcode::Element:
        return LoadElement(instruction, count);
    }
}

// Lane 5 of the second batch reads vertex 69.
void Evaluator::LoadAttribute(const Instruction& instruction, size_t count)
{
    const Stream& stream = m_geometry->streams[instruction.attribute];
    float* result = GetLanes(instruction.target);
    for (size_t i = 0; i < count; ++i)
        result[i] = stream.Read(m_firstVertex + i, instruction.index, instruction.value);
}

// The first vertex has the weight that the other two leave over. Corners of 2, 4 and 10 with
// weights of 0.5 and 0.25 give 2 + 1 + 2 = 5.
void Evaluator::LoadVarying(const Instruction& instruction, size_t count)
{
    const float base = m_corners[0][instruction.index];
    const float change1 = m_corners[1][instruction.index] - base;
    const float change2 = m_corners[2][instruction.index] - base;
    ForEachLane(GetLanes(instruction.target), m_fragments->weight1, m_fragments->weight2, count,
                [=](float weight1, float weight2) { return base + weight1 * change1 + weight2 * change2; });
}

// Fills four registers in a row, starting at the target, so the three after it must be free for
// this too.
void Evaluator::LoadFragmentCoord(const Instruction& instruction, size_t count)
{
    float* result = GetLanes(instruction.target);
    for (size_t i = 0; i < count; ++i) {
        result[i] = static_cast<float>(m_fragments->x[i]) + 0.5f;
        // Rows are counted from the bottom here: with a height of 600, row 0 becomes 599.5 and row
        // 599 becomes 0.5.
        result[Lanes + i] = static_cast<float>(m_surfaceHeight - m_fragments->y[i]) - 0.5f;
        result[2 * Lanes + i] = m_fragments->depth[i] * 0.5f + 0.5f;
        result[3 * Lanes + i] = m_fragments->inverseW[i];
    }
}

void Evaluator::LoadElement(const Instruction& instruction, size_t count)
{
    const MaterialBlock& array = *instruction.block;
    const Binary& elements = array.GetInstanceValue<ArrayValue>(m_values).elements;
    const size_t width = instruction.width;
    // Whole elements only: 40 bytes of three floats each make 3, and the last 4 bytes are out of
    // reach.
    const auto elementCount = static_cast<double>(elements.GetSize() / (width * sizeof(float)));

    const float* indices = GetLanes(instruction.first);
    float* result = GetLanes(instruction.target);
    for (size_t i = 0; i < count; ++i) {
        // Tested before the conversion, which is undefined for a float that is out of range. An
        // index of 2.7 reads element 2; a negative one, one past the end or NaN yields zeros.
        const bool exists = indices[i] >= 0.0f && indices[i] < elementCount;
        const size_t first = exists ? static_cast<size_t>(indices[i]) * width : 0;
        for (size_t component = 0; component < width; ++component)
            result[component * Lanes + i] = exists ? ReadGlobal(array, elements.GetData(), first + component) : 0.0f;
    }
}

} // namespace lumora::zandel::software
