// GLSL ES 1.00 from the flattened program of a material configuration.

#include "GlesProgram.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

namespace lumora::zandel::gles20 {
namespace {

using namespace backend;

constexpr unsigned VectorWidth = 4;
constexpr const char* Components = "xyzw";
/// Stands in for an alpha of 0 under a colour that is multiplied by it and yet is not black: the least number that a
/// fragment shader without high precision is sure to hold, so that the division stays one.
constexpr const char* LeastAlpha = "6.103515625e-05";
/// An alpha below this changes no pixel and hides nothing.
constexpr const char* InvisibleAlpha = "0.00196078431";
/// Added to the level of detail of a fragment's sample. A texture drawn at one texel a pixel down one side and enlarged
/// along the other sits at level 0, where GL turns from enlarging to minifying, and the driver's rounding of the
/// derivatives lands it either side: on llvmpipe it differs between a pbuffer and a framebuffer object. Minified, the
/// linear filter blends the texels along the enlarged side. This keeps such a texture enlarged, as on the software
/// back-end, and moves where minifying starts by less than a part in 256.
constexpr const char* LevelBias = "-0.00390625";

unsigned GetRows(unsigned width)
{
    return (width + VectorWidth - 1) / VectorWidth;
}

std::string GetUniformPrefix(ShaderKind::Enum shader)
{
    return shader == ShaderKind::Fragment ? "f" : "";
}

std::string Name(Register r)
{
    return "r" + std::to_string(r);
}

std::string Number(float value)
{
    if (std::isnan(value))
        return "0.0";
    if (std::isinf(value))
        return value > 0 ? "3.402823e+38" : "-3.402823e+38";
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", value);
    std::string number = text;
    if (number.find_first_of(".e") == std::string::npos)
        number += ".0";
    return number;
}

/// Reads the operands that an instruction has.
std::array<Register, 2> GetOperands(const Instruction& instruction)
{
    switch (instruction.opcode) {
    case Opcode::Add:
    case Opcode::Subtract:
    case Opcode::Multiply:
    case Opcode::Divide:
    case Opcode::Pow:
    case Opcode::Min:
    case Opcode::Max:
    case Opcode::Step:
    case Opcode::Sample:
        return {instruction.first, instruction.second};
    case Opcode::SquareRoot:
    case Opcode::Truncate:
    case Opcode::Element:
        return {instruction.first, instruction.first};
    default:
        return {Register(0), Register(0)};
    }
}

/// Which instructions of a stage and of the draw stage one shader needs, walking back from what it hands on.
class Liveness {
public:
    explicit Liveness(size_t registerCount) : m_live(registerCount, false), m_cut(registerCount, false) {}

    void Mark(Register r) { m_live[r] = true; }
    /// The register is needed, but not what computed it: it is read from elsewhere.
    void Cut(Register r) { m_cut[r] = true; }

    std::vector<bool> Walk(const std::vector<Instruction>& instructions)
    {
        std::vector<bool> needed(instructions.size(), false);
        for (size_t i = instructions.size(); i-- > 0;) {
            const Instruction& instruction = instructions[i];
            for (unsigned c = 0; c < instruction.width; ++c)
                needed[i] = needed[i] || m_live[instruction.target + c];
            if (!needed[i] || (instruction.width == 1 && m_cut[instruction.target]))
                continue;
            for (const Register operand : GetOperands(instruction))
                m_live[operand] = true;
        }
        return needed;
    }

private:
    std::vector<bool> m_live;
    std::vector<bool> m_cut;
};

/// The instructions that one shader carries out: those of its own stage and those of the draw stage that it reads.
struct ShaderPlan {
    Stage::Enum stage = Stage::Vertex;
    std::vector<bool> draw;
    std::vector<bool> own;

    template <class Visit>
    void ForEach(const Program& program, Visit visit) const
    {
        for (size_t i = 0; i < draw.size(); ++i) {
            if (draw[i])
                visit(program.stages[Stage::Draw][i]);
        }
        for (size_t i = 0; i < own.size(); ++i) {
            if (own[i])
                visit(program.stages[stage][i]);
        }
    }
};

/// With `cutPosition`, what computes the position is left out, but what reads it is not.
ShaderPlan PlanVertexShader(const Program& program, bool cutPosition = false)
{
    Liveness liveness(program.registerCount);
    for (const Register r : program.position) {
        liveness.Mark(r);
        if (cutPosition)
            liveness.Cut(r);
    }
    for (const Register r : program.varyings)
        liveness.Mark(r);
    ShaderPlan plan{.stage = Stage::Vertex, .draw = {}, .own = liveness.Walk(program.stages[Stage::Vertex])};
    plan.draw = liveness.Walk(program.stages[Stage::Draw]);
    return plan;
}

ShaderPlan PlanFragmentShader(const Program& program)
{
    Liveness liveness(program.registerCount);
    for (const Register r : program.color)
        liveness.Mark(r);
    ShaderPlan plan{.stage = Stage::Fragment, .draw = {}, .own = liveness.Walk(program.stages[Stage::Fragment])};
    plan.draw = liveness.Walk(program.stages[Stage::Draw]);
    return plan;
}

/// A register's value as a sum of the transform's numbers times the position's and of each alone, where it is one.
class PositionForm {
public:
    static constexpr unsigned TransformValues = TransformColumns * VectorWidth;

    static PositionForm Opaque() { return {}; }
    static PositionForm Constant(float value)
    {
        PositionForm form;
        form.m_isKnown = true;
        form.m_constant = value;
        return form;
    }
    static PositionForm Transform(unsigned index)
    {
        PositionForm form = Constant(0.0f);
        form.m_transform[index] = 1.0f;
        return form;
    }
    static PositionForm Position(unsigned component)
    {
        PositionForm form = Constant(0.0f);
        form.m_position[component] = 1.0f;
        return form;
    }

    static PositionForm Add(const PositionForm& a, const PositionForm& b, float sign)
    {
        if (!a.m_isKnown || !b.m_isKnown)
            return Opaque();
        PositionForm sum = a;
        sum.m_constant += sign * b.m_constant;
        for (unsigned i = 0; i < TransformValues; ++i)
            sum.m_transform[i] += sign * b.m_transform[i];
        for (unsigned c = 0; c < VectorWidth; ++c)
            sum.m_position[c] += sign * b.m_position[c];
        for (unsigned i = 0; i < sum.m_products.size(); ++i)
            sum.m_products[i] += sign * b.m_products[i];
        return sum;
    }

    static PositionForm Multiply(const PositionForm& a, const PositionForm& b)
    {
        if (!a.m_isKnown || !b.m_isKnown)
            return Opaque();
        if (a.IsConstant())
            return b.Scaled(a.m_constant);
        if (b.IsConstant())
            return a.Scaled(b.m_constant);
        const bool aTransform = a.IsTransformOnly(), bTransform = b.IsTransformOnly();
        if (aTransform == bTransform || !(aTransform ? b : a).IsPositionOnly())
            return Opaque();
        const PositionForm& transform = aTransform ? a : b;
        const PositionForm& position = aTransform ? b : a;
        PositionForm product = Constant(0.0f);
        for (unsigned i = 0; i < TransformValues; ++i) {
            for (unsigned c = 0; c < VectorWidth; ++c)
                product.m_products[i * VectorWidth + c] = transform.m_transform[i] * position.m_position[c];
        }
        return product;
    }

    /// Whether this is row `row` of the transform, by columns, times the position: x, y and z from the vertex, and w
    /// from the vertex or 1, which `wFromVertex` then says.
    bool IsTransformedRow(unsigned row, bool& wFromVertex) const
    {
        if (!m_isKnown || m_constant != 0.0f ||
            std::any_of(m_position.begin(), m_position.end(), [](float value) { return value != 0.0f; }))
            return false;
        const unsigned last = (TransformColumns - 1) * VectorWidth + row;
        wFromVertex = m_transform[last] == 0.0f;
        for (unsigned i = 0; i < TransformValues; ++i) {
            if (m_transform[i] != (!wFromVertex && i == last ? 1.0f : 0.0f))
                return false;
            for (unsigned c = 0; c < VectorWidth; ++c) {
                const bool isTerm = i == c * VectorWidth + row && (c < VectorWidth - 1 || wFromVertex);
                if (m_products[i * VectorWidth + c] != (isTerm ? 1.0f : 0.0f))
                    return false;
            }
        }
        return true;
    }

private:
    bool IsConstant() const { return IsZero(m_transform) && IsZero(m_position) && IsZero(m_products); }
    bool IsTransformOnly() const { return m_constant == 0.0f && IsZero(m_position) && IsZero(m_products); }
    bool IsPositionOnly() const { return m_constant == 0.0f && IsZero(m_transform) && IsZero(m_products); }

    template <class Values>
    static bool IsZero(const Values& values)
    {
        return std::all_of(values.begin(), values.end(), [](float value) { return value == 0.0f; });
    }

    PositionForm Scaled(float factor) const
    {
        PositionForm scaled = *this;
        scaled.m_constant *= factor;
        for (float& value : scaled.m_transform)
            value *= factor;
        for (float& value : scaled.m_position)
            value *= factor;
        for (float& value : scaled.m_products)
            value *= factor;
        return scaled;
    }

    bool m_isKnown = false;
    float m_constant = 0.0f;
    std::array<float, TransformValues> m_transform = {};
    std::array<float, VectorWidth> m_position = {};
    std::array<float, TransformValues* VectorWidth> m_products = {};
};

/// Whether the vertex shader uses the transform and the position only to take the one by the other into the clip
/// position: then the vertices can bring that product in place of both. `wFromVertex` says how w is taken.
bool IsPositionTransformedOnly(const Program& program, const MaterialBlock* transform, bool& wFromVertex)
{
    if (!transform)
        return false;
    std::unordered_map<Register, PositionForm> forms;
    const auto formOf = [&](Register r) {
        const auto found = forms.find(r);
        return found == forms.end() ? PositionForm::Opaque() : found->second;
    };
    for (const Stage::Enum stage : {Stage::Draw, Stage::Vertex}) {
        for (const Instruction& in : program.stages[stage]) {
            if (in.width != 1)
                continue;
            switch (in.opcode) {
            case Opcode::Constant:
                forms[in.target] = PositionForm::Constant(in.value);
                break;
            case Opcode::Global:
                if (in.block == transform && in.index < PositionForm::TransformValues)
                    forms[in.target] = PositionForm::Transform(in.index);
                break;
            case Opcode::Attribute:
                if (in.attribute == Attribute::Position && in.index < VectorWidth)
                    forms[in.target] = PositionForm::Position(in.index);
                break;
            case Opcode::Add:
            case Opcode::Subtract:
                forms[in.target] =
                    PositionForm::Add(formOf(in.first), formOf(in.second), in.opcode == Opcode::Add ? 1.0f : -1.0f);
                break;
            case Opcode::Multiply:
                forms[in.target] = PositionForm::Multiply(formOf(in.first), formOf(in.second));
                break;
            default:
                break;
            }
        }
    }
    for (unsigned row = 0; row < VectorWidth; ++row) {
        bool fromVertex = false;
        if (!formOf(program.position[row]).IsTransformedRow(row, fromVertex) || (row > 0 && fromVertex != wFromVertex))
            return false;
        wFromVertex = fromVertex;
    }

    // Nothing else that the vertex shader hands on may read either.
    const ShaderPlan plan = PlanVertexShader(program, true);
    bool readsEither = false;
    plan.ForEach(program, [&](const Instruction& in) {
        const bool isPositionRegister =
            std::find(program.position.begin(), program.position.end(), in.target) != program.position.end();
        readsEither = readsEither || (!isPositionRegister &&
                                      ((in.opcode == Opcode::Global && in.block == transform) ||
                                       (in.opcode == Opcode::Attribute && in.attribute == Attribute::Position)));
    });
    return !readsEither;
}

/// The uniforms, samplers and attributes that the two shaders declare, numbered as `GlesProgram` finds them, and what
/// they take of the device. The arrays get what the other uniforms leave of each shader's vectors, the same number of
/// elements each, so that arrays read together with one index (the matrices and colours of a particle batch) hold
/// as many elements as each other.
class Declarations {
public:
    /// With `positionTransformed`, the vertex shader takes the position by the transform itself, and reads both from
    /// the vertices.
    Declarations(const Program& program, const ShaderPlan& vertex, const ShaderPlan& fragment, const GlLimits& limits,
                 const MaterialBlock* transform, bool positionTransformed)
    {
        ReadWidths(program);
        m_shaders[0] = Gather(program, vertex, transform, &GlLimits::vertexUniformVectors);
        m_shaders[1] = Gather(program, fragment, nullptr, &GlLimits::fragmentUniformVectors);
        Share(m_shaders[0], limits.vertexUniformVectors);
        // A fragment shader's integers may have only 10 bits, and its indices are integers.
        Share(m_shaders[1], std::min(limits.fragmentUniformVectors, MaxFragmentIndex));
        SizeArrays();
        CountNeeds(program, vertex, fragment, transform);
        if (positionTransformed)
            ++m_needs.vertexAttributes;
    }

    unsigned GetGlobalWidth(const MaterialBlock* block) const { return m_globalWidths.at(block); }
    unsigned GetArrayWidth(const MaterialBlock* block) const { return m_arrayWidths.at(block); }
    /// Vectors of one array, a whole number of elements.
    unsigned GetArrayCapacity(const MaterialBlock* block) const { return m_capacities.at(block).vectors; }
    const std::unordered_map<const MaterialBlock*, ArrayRoom>& GetArrayCapacities() const { return m_capacities; }
    const ProgramNeeds& GetNeeds() const { return m_needs; }

private:
    /// The highest index that a fragment shader's integer is sure to hold, plus one.
    static constexpr unsigned MaxFragmentIndex = 1u << 10;
    /// Vectors that the arrays leave to the compiler, which may keep its constants among the uniforms.
    static constexpr unsigned Reserve = 4;
    /// `z_place` in the vertex shader, `z_control` in the fragment shader.
    static constexpr unsigned FixedVectors = 1;

    struct Shader {
        std::unordered_set<const MaterialBlock*> globals;
        std::unordered_set<const MaterialBlock*> arrays;
        std::unordered_set<uint16_t> samplers;
        unsigned globalRows = 0;
        /// The counts of the arrays and the flags of the samplers, which pack four to a vector.
        unsigned floats = 0;
        unsigned elements = 0;
        /// What bounds the arrays' room.
        const char* limit = nullptr;
    };

    void ReadWidths(const Program& program)
    {
        for (const auto& stage : program.stages) {
            for (const Instruction& instruction : stage) {
                if (instruction.opcode == Opcode::Global)
                    m_globalWidths[instruction.block] =
                        std::max(m_globalWidths[instruction.block], instruction.index + 1u);
                if (instruction.opcode == Opcode::Element)
                    m_arrayWidths.try_emplace(instruction.block, instruction.width);
            }
        }
    }

    /// Each shader declares an array that both read alike, with the smaller room.
    void SizeArrays()
    {
        for (const auto& [block, width] : m_arrayWidths) {
            unsigned elements = UINT_MAX;
            const char* limit = nullptr;
            for (const Shader& shader : m_shaders) {
                if (shader.arrays.contains(block) && shader.elements < elements) {
                    elements = shader.elements;
                    limit = shader.limit;
                }
            }
            // At least one element, so that an array for which nothing is left shows in the needs.
            m_capacities[block] = {std::max(elements == UINT_MAX ? 0u : elements, 1u) * GetRows(width), limit};
        }
    }

    void CountNeeds(const Program& program, const ShaderPlan& vertex, const ShaderPlan& fragment,
                    const MaterialBlock* transform)
    {
        m_needs.vertexUniformVectors = CountVectors(m_shaders[0]);
        m_needs.fragmentUniformVectors = CountVectors(m_shaders[1]);
        bool readsFragmentCoord = false;
        fragment.ForEach(program, [&](const Instruction& instruction) {
            readsFragmentCoord = readsFragmentCoord || instruction.opcode == Opcode::FragmentCoord;
        });
        // The vertex shader writes every row that holds a varying; the fragment's window coordinates take one more.
        m_needs.varyingVectors =
            GetRows(static_cast<unsigned>(program.varyings.size())) + (readsFragmentCoord ? 1u : 0u);
        m_needs.vertexTextureUnits = static_cast<unsigned>(m_shaders[0].samplers.size());
        m_needs.fragmentTextureUnits = static_cast<unsigned>(m_shaders[1].samplers.size());
        m_needs.combinedTextureUnits = m_needs.vertexTextureUnits + m_needs.fragmentTextureUnits;
        std::unordered_set<unsigned> attributes;
        vertex.ForEach(program, [&](const Instruction& instruction) {
            if (instruction.opcode == Opcode::Attribute)
                attributes.insert(instruction.attribute);
        });
        m_needs.vertexAttributes = static_cast<unsigned>(attributes.size()) + (transform ? TransformColumns : 0u);
    }

    Shader Gather(const Program& program, const ShaderPlan& plan, const MaterialBlock* transform,
                  unsigned GlLimits::*vectors) const
    {
        Shader shader;
        shader.limit = GetLimitName(vectors);
        plan.ForEach(program, [&](const Instruction& instruction) {
            if (instruction.opcode == Opcode::Global && instruction.block != transform)
                shader.globals.insert(instruction.block);
            else if (instruction.opcode == Opcode::Element)
                shader.arrays.insert(instruction.block);
            else if (instruction.opcode == Opcode::Sample)
                shader.samplers.insert(instruction.index);
        });
        for (const MaterialBlock* block : shader.globals)
            shader.globalRows += GetRows(GetGlobalWidth(block));
        shader.floats = static_cast<unsigned>(shader.arrays.size() + shader.samplers.size());
        return shader;
    }

    void Share(Shader& shader, unsigned vectors) const
    {
        unsigned elementRows = 0;
        for (const MaterialBlock* block : shader.arrays)
            elementRows += GetRows(GetArrayWidth(block));
        const unsigned taken = FixedVectors + shader.globalRows + GetRows(shader.floats) + Reserve;
        shader.elements = elementRows > 0 && vectors > taken ? (vectors - taken) / elementRows : 0;
    }

    unsigned CountVectors(const Shader& shader) const
    {
        unsigned vectors = FixedVectors + shader.globalRows + GetRows(shader.floats);
        for (const MaterialBlock* block : shader.arrays)
            vectors += GetArrayCapacity(block);
        return vectors;
    }

    std::unordered_map<const MaterialBlock*, unsigned> m_globalWidths;
    std::unordered_map<const MaterialBlock*, unsigned> m_arrayWidths;
    std::unordered_map<const MaterialBlock*, ArrayRoom> m_capacities;
    std::array<Shader, 2> m_shaders;
    ProgramNeeds m_needs;
};

class Writer {
public:
    /// `transform`, where not null, is read from the vertices rather than from a uniform. With `positionTransformed`,
    /// the position is taken by it here, in place of what the program computes it with; with `positionGiven` too, the
    /// vertices bring it taken already.
    Writer(const Program& program, const Declarations& declarations, bool isVertex,
           const MaterialBlock* transform = nullptr, bool positionTransformed = false, bool positionGiven = false)
        : m_program(program), m_declarations(declarations), m_isVertex(isVertex), m_transform(transform),
          m_positionTransformed(positionTransformed), m_positionGiven(positionGiven)
    {
        for (const Instruction& instruction : program.stages[Stage::Draw]) {
            if (instruction.opcode == Opcode::Constant)
                m_constants.emplace(instruction.target, instruction.value);
        }
    }

    std::string Write(const ShaderPlan& plan, const std::string& ending)
    {
        plan.ForEach(m_program, [&](const Instruction& instruction) {
            const auto row = std::find(m_program.position.begin(), m_program.position.end(), instruction.target);
            if (m_positionTransformed && instruction.width == 1 && row != m_program.position.end())
                return EmitTransformedRow(static_cast<unsigned>(row - m_program.position.begin()), instruction.target);
            Emit(instruction);
        });
        return m_declarationsText + "void main()\n{\n" + m_body + ending + "}\n";
    }

private:
    ShaderKind::Enum GetShader() const { return m_isVertex ? ShaderKind::Vertex : ShaderKind::Fragment; }

    void Declare(const std::string& line)
    {
        if (m_declared.insert({line, true}).second)
            m_declarationsText += line + ";\n";
    }

    void Assign(Register target, const std::string& value)
    {
        m_body += "    float " + Name(target) + " = " + value + ";\n";
    }

    std::string Binary(const char* op, const Instruction& in) const
    {
        return Name(in.first) + " " + op + " " + Name(in.second);
    }

    std::string Call(const char* function, const Instruction& in) const
    {
        return std::string(function) + "(" + Name(in.first) + ", " + Name(in.second) + ")";
    }

    void Emit(const Instruction& in)
    {
        switch (in.opcode) {
        case Opcode::Constant:
            return Assign(in.target, Number(in.value));
        case Opcode::Global: {
            if (in.block == m_transform) {
                const std::string column = GetTransformName(in.index / VectorWidth);
                Declare("attribute vec4 " + column);
                return Assign(in.target, column + "." + Components[in.index % VectorWidth]);
            }
            const std::string name = GetGlobalName(*in.block, GetShader());
            Declare("uniform vec4 " + name + "[" + std::to_string(GetRows(m_declarations.GetGlobalWidth(in.block))) +
                    "]");
            return Assign(in.target, name + "[" + std::to_string(in.index / VectorWidth) + "]." +
                                         Components[in.index % VectorWidth]);
        }
        case Opcode::Attribute: {
            const std::string name = GetAttributeName(in.attribute);
            Declare("attribute vec4 " + name);
            return Assign(in.target, name + "." + Components[in.index % VectorWidth]);
        }
        case Opcode::Varying:
            return Assign(in.target, VaryingName(in.index));
        case Opcode::FragmentCoord:
            for (unsigned c = 0; c < VectorWidth; ++c)
                Assign(in.target + c, std::string("gl_FragCoord.") + Components[c]);
            return;
        case Opcode::Add:
            return Assign(in.target, Binary("+", in));
        case Opcode::Subtract:
            return Assign(in.target, Binary("-", in));
        case Opcode::Multiply:
            return Assign(in.target, Binary("*", in));
        case Opcode::Divide:
            return Assign(in.target, Binary("/", in));
        case Opcode::Pow:
            // The materials raise a cosine before they clamp it, and no face that is turned away is to shine.
            return Assign(in.target, Name(in.first) + " > 0.0 ? " + Call("pow", in) + " : 0.0");
        case Opcode::Min:
            return Assign(in.target, Call("min", in));
        case Opcode::Max:
            return Assign(in.target, Call("max", in));
        case Opcode::Step:
            return Assign(in.target, Call("step", in));
        case Opcode::SquareRoot:
            return Assign(in.target, "sqrt(" + Name(in.first) + ")");
        case Opcode::Truncate:
            return Assign(in.target,
                          Name(in.first) + " < 0.0 ? -floor(-" + Name(in.first) + ") : floor(" + Name(in.first) + ")");
        case Opcode::Sample:
            return EmitSample(in);
        case Opcode::Element:
            return EmitElement(in);
        }
    }

    /// The row of the transform, by columns, times the vertex's position, w included, added up from x to w.
    void EmitTransformedRow(unsigned row, Register target)
    {
        const std::string position = GetAttributeName(Attribute::Position);
        Declare("attribute vec4 " + position);
        if (m_positionGiven)
            return Assign(target, position + "." + Components[row]);
        std::string sum;
        for (unsigned column = 0; column < TransformColumns; ++column) {
            const std::string name = GetTransformName(column);
            Declare("attribute vec4 " + name);
            const std::string term = name + "." + Components[row] + " * " + position + "." + Components[column];
            sum = column == 0 ? term : "(" + sum + ") + " + term;
        }
        Assign(target, sum);
    }

    std::string VaryingName(unsigned index)
    {
        const std::string name = "v" + std::to_string(index / VectorWidth);
        Declare("varying vec4 " + name);
        return name + "." + Components[index % VectorWidth];
    }

    /// The colours come out not multiplied by their alpha, however the texture holds them, and white for a texture of
    /// alpha alone (the unit's `TexelReading`).
    void EmitSample(const Instruction& in)
    {
        const std::string texel = "t" + std::to_string(in.target), uv = "u" + std::to_string(in.target),
                          reading = "m" + std::to_string(in.target), code = GetPremultipliedName(in.index, GetShader());
        Declare("uniform sampler2D " + GetSamplerName(in.index));
        Declare("uniform float " + code);
        // A coordinate that GL cannot repeat is wrapped here: the reading's 4 for s and 8 for t.
        m_body += "    vec2 " + uv + " = vec2(" + Name(in.first) + ", " + Name(in.second) + ");\n";
        m_body += "    " + uv + " = mix(" + uv + ", fract(" + uv + "), vec2(mod(floor(" + code +
                  " / 4.0), 2.0), floor(" + code + " / 8.0)));\n";
        m_body += "    float " + reading + " = mod(" + code + ", 4.0);\n";
        m_body += "    vec4 " + texel + " = " +
                  (m_isVertex ? "texture2DLod(" + GetSamplerName(in.index) + ", " + uv + ", 0.0)"
                              : "texture2D(" + GetSamplerName(in.index) + ", " + uv + ", " + LevelBias + ")") +
                  ";\n";
        m_body += "    if (" + reading + " > 1.5) {\n        " + texel + ".rgb = vec3(1.0);\n    } else if (" +
                  reading + " > 0.5) {\n        " + texel + ".a = max(" + texel + ".a, " + LeastAlpha + ");\n        " +
                  texel + ".rgb /= " + texel + ".a;\n    }\n";
        for (unsigned c = 0; c < VectorWidth; ++c)
            Assign(in.target + c, texel + "." + Components[c]);
    }

    /// Zero for an element that the array does not have.
    void EmitElement(const Instruction& in)
    {
        const std::string array = GetArrayName(*in.block, GetShader()), count = GetCountName(*in.block, GetShader());
        Declare("uniform vec4 " + array + "[" + std::to_string(m_declarations.GetArrayCapacity(in.block)) + "]");
        Declare("uniform float " + count);
        if (!m_isVertex)
            return EmitFragmentElement(in, array, count);

        const unsigned rows = GetRows(in.width);
        const std::string exists = "e" + std::to_string(in.target), first = "i" + std::to_string(in.target);
        m_body +=
            "    bool " + exists + " = " + Name(in.first) + " >= 0.0 && " + Name(in.first) + " < " + count + ";\n";
        m_body += "    int " + first + " = " + exists + " ? int(" + Name(in.first) + ") * " + std::to_string(rows) +
                  " : 0;\n";
        for (unsigned c = 0; c < in.width; ++c) {
            const std::string element =
                array + "[" + first + " + " + std::to_string(c / VectorWidth) + "]." + Components[c % VectorWidth];
            Assign(in.target + c, exists + " ? " + element + " : 0.0");
        }
    }

    /// A fragment shader may index a uniform array only by a constant-index expression: a number, or a loop's index.
    void EmitFragmentElement(const Instruction& in, const std::string& array, const std::string& count)
    {
        const unsigned rows = GetRows(in.width);
        const unsigned elements = m_declarations.GetArrayCapacity(in.block) / rows;
        const auto component = [&](const std::string& first, unsigned c) {
            return array + "[" + first + " + " + std::to_string(c / VectorWidth) + "]." + Components[c % VectorWidth];
        };
        if (const auto constant = m_constants.find(in.first); constant != m_constants.end()) {
            const float index = constant->second;
            // An element beyond the room is one that the instance lacks: a draw with more is left out.
            const bool isRoom = index >= 0.0f && index < static_cast<float>(elements);
            const std::string first = std::to_string(isRoom ? static_cast<unsigned>(index) * rows : 0);
            for (unsigned c = 0; c < in.width; ++c)
                Assign(in.target + c,
                       isRoom ? Number(index) + " < " + count + " ? " + component(first, c) + " : 0.0" : "0.0");
            return;
        }

        const std::string element = "i" + std::to_string(in.target), index = "k" + std::to_string(in.target);
        for (unsigned c = 0; c < in.width; ++c)
            Assign(in.target + c, "0.0");
        m_body += "    int " + element + " = " + Name(in.first) + " >= 0.0 && " + Name(in.first) + " < " + count +
                  " ? int(" + Name(in.first) + ") : -1;\n";
        m_body += "    for (int " + index + " = 0; " + index + " < " + std::to_string(elements) + "; ++" + index +
                  ") {\n        if (" + index + " == " + element + ") {\n";
        for (unsigned c = 0; c < in.width; ++c)
            m_body += "            " + Name(static_cast<Register>(in.target + c)) + " = " +
                      component(index + " * " + std::to_string(rows), c) + ";\n";
        m_body += "            break;\n        }\n    }\n";
    }

    const Program& m_program;
    const Declarations& m_declarations;
    bool m_isVertex;
    const MaterialBlock* m_transform;
    bool m_positionTransformed;
    bool m_positionGiven;
    std::unordered_map<Register, float> m_constants;
    std::unordered_map<std::string, bool> m_declared;
    std::string m_declarationsText;
    std::string m_body;
};

std::string Join(const std::array<Register, 4>& registers)
{
    return Name(registers[0]) + ", " + Name(registers[1]) + ", " + Name(registers[2]) + ", " + Name(registers[3]);
}

/// The draw's transform, when only the vertex shader reads it: then it can come with each vertex, and draws that differ
/// in nothing else can be drawn together.
const MaterialBlock* FindVertexTransform(const Program& program, const ShaderPlan& fragment)
{
    const MaterialBlock* transform = nullptr;
    for (const Instruction& instruction : program.stages[Stage::Draw]) {
        if (instruction.opcode == Opcode::Global && instruction.block->GetNameHash() == "WorldToView"_id &&
            instruction.block->GetKind() == MaterialBlockKind::VertexGlobalVariable)
            transform = instruction.block;
    }
    for (size_t i = 0; transform && i < fragment.draw.size(); ++i) {
        if (fragment.draw[i] && program.stages[Stage::Draw][i].block == transform)
            return nullptr;
    }
    return transform;
}

std::string WriteVertexShader(const Program& program, const ShaderPlan& plan, const Declarations& declarations,
                              const MaterialBlock* transform, bool positionTransformed, bool positionGiven)
{
    std::string ending = "    vec4 position = vec4(" + Join(program.position) +
                         ");\n    gl_Position = vec4(position.xy * " + PlaceName + ".xy + " + PlaceName +
                         ".zw * position.w, position.zw);\n";
    for (size_t i = 0; i < program.varyings.size(); ++i) {
        ending += "    v" + std::to_string(i / VectorWidth) + "." + Components[i % VectorWidth] + " = " +
                  Name(program.varyings[i]) + ";\n";
    }
    Writer writer(program, declarations, true, transform, positionTransformed, positionGiven);
    std::string varyings;
    for (size_t row = 0; row < GetRows(static_cast<unsigned>(program.varyings.size())); ++row)
        varyings += "varying vec4 v" + std::to_string(row) + ";\n";
    // Components that no varying fills are still written, so that the compiler reads nothing undefined.
    for (size_t i = program.varyings.size(); i % VectorWidth != 0; ++i)
        ending += "    v" + std::to_string(i / VectorWidth) + "." + Components[i % VectorWidth] + " = 0.0;\n";
    return varyings + "uniform vec4 " + PlaceName + ";\n" + writer.Write(plan, ending);
}

std::string WriteFragmentShader(const Program& program, const ShaderPlan& plan, const Declarations& declarations)
{
    // Premultiplies as the software back-end does, and keeps invisible fragments out of the depths when asked.
    const std::string ending = "    vec4 c = vec4(" + Join(program.color) +
                               ");\n"
                               "    float a = z_control.x > 0.5 ? clamp(c.a, 0.0, 1.0) : 1.0;\n"
                               "    if (z_control.w > 0.5 && a < " +
                               InvisibleAlpha +
                               ") discard;\n"
                               "    vec3 rgb = clamp(min(c.rgb, vec3(z_control.z)) * (z_control.y > 0.5 ? 1.0 : a), "
                               "0.0, 1.0);\n"
                               "    gl_FragColor = vec4(rgb, a);\n";
    Writer writer(program, declarations, false);
    const std::string body = writer.Write(plan, ending);
    return std::string(
               "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n#endif\n") +
           "uniform vec4 " + ControlName + ";\n" + body;
}

} // namespace

std::string GetGlobalName(const MaterialBlock& block, ShaderKind::Enum shader)
{
    return GetUniformPrefix(shader) + "g" + std::to_string(block.GetInstanceOffset());
}

std::string GetArrayName(const MaterialBlock& block, ShaderKind::Enum shader)
{
    return GetUniformPrefix(shader) + "a" + std::to_string(block.GetInstanceOffset());
}

std::string GetCountName(const MaterialBlock& block, ShaderKind::Enum shader)
{
    return GetUniformPrefix(shader) + "n" + std::to_string(block.GetInstanceOffset());
}

std::string GetSamplerName(size_t unit)
{
    return "s" + std::to_string(unit);
}

std::string GetPremultipliedName(size_t unit, ShaderKind::Enum shader)
{
    return GetUniformPrefix(shader) + "p" + std::to_string(unit);
}

std::string GetAttributeName(unsigned attribute)
{
    return "v_attribute" + std::to_string(attribute);
}

std::string GetTransformName(unsigned column)
{
    return "v_transform" + std::to_string(column);
}

ShaderSources WriteShaders(const Program& program, const GlLimits& limits, bool transformPerVertex, bool positionGiven)
{
    const ShaderPlan fragment = PlanFragmentShader(program);
    const MaterialBlock* transform = transformPerVertex ? FindVertexTransform(program, fragment) : nullptr;
    bool wFromVertex = false;
    const bool positionRead = IsPositionTransformedOnly(program, transform, wFromVertex);
    const ShaderPlan vertex = PlanVertexShader(program, positionRead);
    positionGiven = positionGiven && positionRead;
    const Declarations declarations(program, vertex, fragment, limits, positionGiven ? nullptr : transform,
                                    positionRead);
    return {WriteVertexShader(program, vertex, declarations, transform, positionRead, positionGiven),
            WriteFragmentShader(program, fragment, declarations),
            declarations.GetArrayCapacities(),
            transform,
            positionRead ? (wFromVertex ? PreTransform::WFromVertex : PreTransform::WOne) : PreTransform::None,
            positionGiven,
            declarations.GetNeeds()};
}

} // namespace lumora::zandel::gles20
