// GLSL ES 1.00 from the flattened program of a material configuration.

#include "GlesProgram.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace lumora::zandel::gles20 {
namespace {

constexpr unsigned VectorWidth = 4;
constexpr const char* Components = "xyzw";
/// Stands in for an alpha of 0 under a colour that is multiplied by it and yet is not black.
constexpr const char* LeastAlpha = "1.52587890625e-05";
/// An alpha below this changes no pixel and hides nothing.
constexpr const char* InvisibleAlpha = "0.00196078431";

unsigned GetRows(unsigned width)
{
    return (width + VectorWidth - 1) / VectorWidth;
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
    explicit Liveness(size_t registerCount) : m_live(registerCount, false) {}

    void Mark(Register r) { m_live[r] = true; }

    std::vector<bool> Walk(const std::vector<Instruction>& instructions)
    {
        std::vector<bool> needed(instructions.size(), false);
        for (size_t i = instructions.size(); i-- > 0;) {
            const Instruction& instruction = instructions[i];
            for (unsigned c = 0; c < instruction.width; ++c)
                needed[i] = needed[i] || m_live[instruction.target + c];
            if (!needed[i])
                continue;
            for (const Register operand : GetOperands(instruction))
                m_live[operand] = true;
        }
        return needed;
    }

private:
    std::vector<bool> m_live;
};

/// The uniforms, samplers and attributes that the two shaders declare, numbered as `GlesProgram` finds them.
class Declarations {
public:
    explicit Declarations(const Program& program, const UniformBudget& budget)
    {
        unsigned globalRows = 0, arrays = 0;
        for (const auto& stage : program.stages) {
            for (const Instruction& instruction : stage) {
                if (instruction.opcode == Opcode::Global)
                    m_globalWidths[instruction.block] =
                        std::max(m_globalWidths[instruction.block], instruction.index + 1u);
                if (instruction.opcode == Opcode::Element && !m_arrayWidths.contains(instruction.block)) {
                    m_arrayWidths[instruction.block] = instruction.width;
                    ++arrays;
                }
            }
        }
        for (const auto& [block, width] : m_globalWidths)
            globalRows += GetRows(width);
        // The rest of the vertex shader's vectors, less a few for the compiler, are shared among the arrays.
        constexpr unsigned Reserve = 4;
        const unsigned free =
            budget.vertexVectors > globalRows + Reserve ? budget.vertexVectors - globalRows - Reserve : 0;
        m_arrayCapacity = arrays > 0 ? free / arrays : 0;
    }

    unsigned GetGlobalWidth(const MaterialBlock* block) const { return m_globalWidths.at(block); }
    unsigned GetArrayWidth(const MaterialBlock* block) const { return m_arrayWidths.at(block); }
    /// Vectors of one array, a whole number of elements.
    unsigned GetArrayCapacity(const MaterialBlock* block) const
    {
        const unsigned rows = GetRows(GetArrayWidth(block));
        return std::max(rows, m_arrayCapacity / rows * rows);
    }

    std::unordered_map<const MaterialBlock*, unsigned> GetArrayCapacities() const
    {
        std::unordered_map<const MaterialBlock*, unsigned> capacities;
        for (const auto& [block, width] : m_arrayWidths)
            capacities[block] = GetArrayCapacity(block);
        return capacities;
    }

private:
    std::unordered_map<const MaterialBlock*, unsigned> m_globalWidths;
    std::unordered_map<const MaterialBlock*, unsigned> m_arrayWidths;
    unsigned m_arrayCapacity = 0;
};

class Writer {
public:
    /// `transform`, where not null, is read from the vertices rather than from a uniform.
    Writer(const Program& program, const Declarations& declarations, bool isVertex,
           const MaterialBlock* transform = nullptr)
        : m_program(program), m_declarations(declarations), m_isVertex(isVertex), m_transform(transform)
    {
    }

    std::string Write(Liveness& liveness, const std::vector<Instruction>& stage, const std::string& ending)
    {
        const std::vector<bool> stageNeeded = liveness.Walk(stage);
        const std::vector<bool> drawNeeded = liveness.Walk(m_program.stages[Stage::Draw]);
        for (size_t i = 0; i < drawNeeded.size(); ++i) {
            if (drawNeeded[i])
                Emit(m_program.stages[Stage::Draw][i]);
        }
        for (size_t i = 0; i < stageNeeded.size(); ++i) {
            if (stageNeeded[i])
                Emit(stage[i]);
        }
        return m_declarations_text + "void main()\n{\n" + m_body + ending + "}\n";
    }

private:
    void Declare(const std::string& line)
    {
        if (m_declared.insert({line, true}).second)
            m_declarations_text += line + ";\n";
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
            const std::string name = GetGlobalName(*in.block);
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
        const std::string texel = "t" + std::to_string(in.target);
        Declare("uniform sampler2D " + GetSamplerName(in.index));
        Declare("uniform float " + GetPremultipliedName(in.index));
        const std::string coordinates = "vec2(" + Name(in.first) + ", " + Name(in.second) + ")";
        m_body += "    vec4 " + texel + " = " +
                  (m_isVertex ? "texture2DLod(" + GetSamplerName(in.index) + ", " + coordinates + ", 0.0)"
                              : "texture2D(" + GetSamplerName(in.index) + ", " + coordinates + ")") +
                  ";\n";
        m_body += "    if (" + GetPremultipliedName(in.index) + " > 1.5) {\n        " + texel +
                  ".rgb = vec3(1.0);\n    } else if (" + GetPremultipliedName(in.index) + " > 0.5) {\n        " +
                  texel + ".a = max(" + texel + ".a, " + LeastAlpha + ");\n        " + texel + ".rgb /= " + texel +
                  ".a;\n    }\n";
        for (unsigned c = 0; c < VectorWidth; ++c)
            Assign(in.target + c, texel + "." + Components[c]);
    }

    /// Zero for an element that the array does not have.
    void EmitElement(const Instruction& in)
    {
        const std::string array = GetArrayName(*in.block), count = GetCountName(*in.block);
        const unsigned rows = GetRows(in.width);
        Declare("uniform vec4 " + array + "[" + std::to_string(m_declarations.GetArrayCapacity(in.block)) + "]");
        Declare("uniform float " + count);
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

    const Program& m_program;
    const Declarations& m_declarations;
    bool m_isVertex;
    const MaterialBlock* m_transform;
    std::unordered_map<std::string, bool> m_declared;
    std::string m_declarations_text;
    std::string m_body;
};

std::string Join(const std::array<Register, 4>& registers)
{
    return Name(registers[0]) + ", " + Name(registers[1]) + ", " + Name(registers[2]) + ", " + Name(registers[3]);
}

/// The draw's transform, when only the vertex shader reads it: then it can come with each vertex, and draws that differ
/// in nothing else can be drawn together.
const MaterialBlock* FindVertexTransform(const Program& program)
{
    const MaterialBlock* transform = nullptr;
    for (const Instruction& instruction : program.stages[Stage::Draw]) {
        if (instruction.opcode == Opcode::Global && instruction.block->GetNameHash() == "WorldToView"_id &&
            instruction.block->GetKind() == MaterialBlockKind::VertexGlobalVariable)
            transform = instruction.block;
    }
    if (!transform)
        return nullptr;

    Liveness liveness(program.registerCount);
    for (const Register r : program.color)
        liveness.Mark(r);
    liveness.Walk(program.stages[Stage::Fragment]);
    const std::vector<bool> needed = liveness.Walk(program.stages[Stage::Draw]);
    for (size_t i = 0; i < needed.size(); ++i) {
        if (needed[i] && program.stages[Stage::Draw][i].block == transform)
            return nullptr;
    }
    return transform;
}

std::string WriteVertexShader(const Program& program, const Declarations& declarations, const MaterialBlock* transform)
{
    Liveness liveness(program.registerCount);
    for (const Register r : program.position)
        liveness.Mark(r);
    for (const Register r : program.varyings)
        liveness.Mark(r);

    std::string ending = "    vec4 position = vec4(" + Join(program.position) +
                         ");\n    gl_Position = vec4(position.xy * " + PlaceName + ".xy + " + PlaceName +
                         ".zw * position.w, position.zw);\n";
    for (size_t i = 0; i < program.varyings.size(); ++i) {
        ending += "    v" + std::to_string(i / VectorWidth) + "." + Components[i % VectorWidth] + " = " +
                  Name(program.varyings[i]) + ";\n";
    }
    Writer writer(program, declarations, true, transform);
    std::string varyings;
    for (size_t row = 0; row < GetRows(static_cast<unsigned>(program.varyings.size())); ++row)
        varyings += "varying vec4 v" + std::to_string(row) + ";\n";
    // Components that no varying fills are still written, so that the compiler reads nothing undefined.
    for (size_t i = program.varyings.size(); i % VectorWidth != 0; ++i)
        ending += "    v" + std::to_string(i / VectorWidth) + "." + Components[i % VectorWidth] + " = 0.0;\n";
    return varyings + "uniform vec4 " + PlaceName + ";\n" +
           writer.Write(liveness, program.stages[Stage::Vertex], ending);
}

std::string WriteFragmentShader(const Program& program, const Declarations& declarations)
{
    Liveness liveness(program.registerCount);
    for (const Register r : program.color)
        liveness.Mark(r);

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
    const std::string body = writer.Write(liveness, program.stages[Stage::Fragment], ending);
    return std::string(
               "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n#endif\n") +
           "uniform vec4 " + ControlName + ";\n" + body;
}

} // namespace

std::string GetGlobalName(const MaterialBlock& block)
{
    return "g" + std::to_string(block.GetInstanceOffset());
}

std::string GetArrayName(const MaterialBlock& block)
{
    return "a" + std::to_string(block.GetInstanceOffset());
}

std::string GetCountName(const MaterialBlock& block)
{
    return "n" + std::to_string(block.GetInstanceOffset());
}

std::string GetSamplerName(size_t unit)
{
    return "s" + std::to_string(unit);
}

std::string GetPremultipliedName(size_t unit)
{
    return "p" + std::to_string(unit);
}

std::string GetAttributeName(unsigned attribute)
{
    return "v_attribute" + std::to_string(attribute);
}

std::string GetTransformName(unsigned column)
{
    return "v_transform" + std::to_string(column);
}

ShaderSources WriteShaders(const Program& program, const UniformBudget& budget, bool transformPerVertex)
{
    const Declarations declarations(program, budget);
    const MaterialBlock* transform = transformPerVertex ? FindVertexTransform(program) : nullptr;
    return {WriteVertexShader(program, declarations, transform), WriteFragmentShader(program, declarations),
            declarations.GetArrayCapacities(), transform};
}

} // namespace lumora::zandel::gles20
