#pragma once

#include "Geometry.h"

#include <lumora/material/graph/Material.h>

#include <array>
#include <optional>
#include <vector>

namespace lumora::zandel::backend {

/// Holds one number. Each is written by one instruction, so vectors and matrices are just lists of registers.
using Register = uint16_t;

/// How often a value changes, and so how often it is computed.
struct Stage {
    enum Enum : uint8_t { Draw, Vertex, Fragment, Count };
};

struct Opcode {
    enum Enum : uint8_t {
        Constant,      ///< `value`.
        Global,        ///< Component `index` of the instance's value for `block`.
        Attribute,     ///< Component `index` of the vertex's `attribute`, or `value` if it has none.
        Varying,       ///< Entry `index` of `Program::varyings`, interpolated over the triangle.
        FragmentCoord, ///< x, y from the bottom, depth from 0 to 1, and 1 / w.
        Add,
        Subtract,
        Multiply,
        Divide,
        Pow,
        Min,
        Max,
        Step, ///< 1 where the second operand is not below the first, else 0.
        SquareRoot,
        Truncate,
        Sample,  ///< The colour of entry `index` of `Program::samplers` at the two operands.
        Element, ///< The element of the array `block` that the first operand numbers; zero when there is none.
    };
};

struct Instruction {
    Opcode::Enum opcode = Opcode::Constant;
    /// The results go to `width` registers from `target` on.
    uint8_t width = 1;
    Register target = 0;
    Register first = 0;
    Register second = 0;
    uint16_t index = 0;
    Attribute::Enum attribute = Attribute::Unknown;
    float value = 0.0f;
    const MaterialBlock* block = nullptr;
};

/// One place at which a program samples a texture.
struct SamplerUse {
    static constexpr int NoVarying = -1;

    /// The texture variable; null when the graph connects something else.
    const MaterialBlock* variable = nullptr;
    /// The varyings that are u and v, where the coordinates come straight from the vertices.
    int varyings[2] = {NoVarying, NoVarying};
};

/// The enabled blocks of a material configuration, flattened into scalar instructions. Choosers, swizzles and
/// constructors leave no trace in it. It points to the material's blocks.
struct Program {
    /// Bounds what a graph from a file costs, in memory and for each pixel.
    static constexpr size_t MaxRegisters = 4096;

    std::vector<Instruction> stages[Stage::Count];
    /// What the vertex stage hands to the fragment stage.
    std::vector<Register> varyings;
    std::vector<SamplerUse> samplers;
    std::array<Register, 4> position = {};
    std::array<Register, 4> color = {};
    size_t registerCount = 0;
    std::array<bool, Attribute::Count> reads = {};
};

/// What the algorithms of a blender do. Each mixes its result into the lower colour by the upper one's alpha, and keeps
/// the lower one's alpha. Any other value acts as `Normal`.
struct BlendAlgorithm {
    enum Enum : uint32_t { Highlight = 1, Normal = 5, Screen = 6, Overlay = 7, Multiply = 8, Add = 9 };
};

/// What a vertex that lacks the attribute has in that component: white, far inside its edges, with the homogeneous 1.
float GetAttributeFallback(Attribute::Enum attribute, unsigned component);

/// Component `index` of a global variable's value in an instance's values, which need not be aligned.
float ReadGlobal(const MaterialBlock& variable, const unsigned char* values, size_t index);
/// Components `first` to `first + count` of it, into `target`.
void ReadGlobals(const MaterialBlock& variable, const unsigned char* values, size_t first, size_t count, float* target);

/// Why a graph cannot be drawn.
struct CompileFailure {
    enum Enum : uint8_t { None, TooLarge, PositionPerFragment };
};

/// Nothing for a graph that is too large, or whose position depends on the fragment; `failure` says which.
std::optional<Program> CompileProgram(const Material& material, const MaterialConfig& config,
                                      CompileFailure::Enum* failure = nullptr);

/// A configuration that keeps its program.
class CompiledConfig : public MaterialConfig {
public:
    /// Compiles on the first call. Null when the graph cannot be drawn, which the first call traces as a Warning.
    const Program* GetProgram(const Material& material);

private:
    bool m_compiled = false;
    std::optional<Program> m_program;
};

} // namespace lumora::zandel::backend
