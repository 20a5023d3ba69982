/*
 * Flattens the enabled blocks of a material graph into scalar instructions, sorted into the draw,
 * vertex and fragment stages. Compiler translates the blocks in the configuration's order and
 * keeps the registers behind each output pin, so a block must come after those it reads. The stage
 * of each register is recorded, which lets an instruction go into the earliest stage that has its
 * operands, and a vertex value needed by a fragment becomes a varying. Once the registers run out,
 * nothing more is emitted and the compilation fails. CompiledConfig keeps the outcome, whether a
 * program or a failure.
 */
#include "Program.h"

#include <lumora/foundation/diagnostics/Trace.h>

#include <lumora/material/blocks/ArithmeticBlocks.h>
#include <lumora/material/blocks/VectorBlocks.h>

#include <bit>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>

namespace lumora::zandel::backend {
namespace {

// A matrix of four by four is the widest value that GetWidth knows.
constexpr unsigned MaxWidth = 16;
constexpr unsigned ColorWidth = 4;
constexpr unsigned Alpha = 3;

/// The first register, which every program sets to 0.
constexpr Register Zero = 0;
/// The least magnitude that medium precision holds: 2^-14.
constexpr float MediumPrecisionLeast = 1.0f / 16384.0f;

/// What a pin carries. The components beyond its width are zero, so any output can feed any input.
struct Value {
    // The initial 0 is the number of the register `Zero`, so a component that is not set reads as
    // 0.
    std::array<Register, MaxWidth> components = {};
    /// The texture or array variable.
    const MaterialBlock* variable = nullptr;

    Register& operator[](unsigned component) { return components[component]; }
    Register operator[](unsigned component) const { return components[component]; }
};

// A type that is not listed counts as one component.
unsigned GetWidth(MaterialPinType type)
{
    switch (type.value) {
    case MaterialValueType::Vector2:
        return 2;
    case MaterialValueType::Vector3:
        return 3;
    case MaterialValueType::Vector4:
    case MaterialValueType::Color:
        return 4;
    case MaterialValueType::Matrix3:
        return 9;
    case MaterialValueType::Matrix4:
        return 16;
    default:
        return 1;
    }
}

unsigned GetInputWidth(const MaterialBlock& block, unsigned input)
{
    return GetWidth(block.GetInputs()[input].input->GetType());
}

// The first output stands for the whole block. It exists, because blocks without outputs are not
// translated.
unsigned GetOutputWidth(const MaterialBlock& block)
{
    return GetWidth(block.GetOutputs()[0].output->GetType());
}

// Takes a number of components, not of rows: 16 gives 4, and 9 gives 3.
unsigned GetMatrixOrder(unsigned width)
{
    return width == MaxWidth ? 4 : 3;
}

Attribute::Enum GetAttributeNamed(uint32_t nameHash)
{
    switch (nameHash) {
    case "Position_in"_id:
    case "Position_vtx"_id:
        return Attribute::Position;
    case "Normal_in"_id:
        return Attribute::Normal;
    case "UV0_in"_id:
    case "UV_vtx"_id:
        return Attribute::UV0;
    case "UV1_in"_id:
        return Attribute::UV1;
    case "Tangent_in"_id:
        return Attribute::Tangent;
    case "Color_in"_id:
        return Attribute::Color;
    case "AlphaTexture_UV0_in"_id:
        return Attribute::WipeUV;
    case "E0"_id:
        return Attribute::Edge0;
    case "E1"_id:
        return Attribute::Edge1;
    case "E2"_id:
        return Attribute::Edge2;
    case "E3"_id:
        return Attribute::Edge3;
    case "ParticleIndex_vtx"_id:
        return Attribute::ParticleIndex;
    default:
        return Attribute::Unknown;
    }
}

class Compiler {
public:
    // The constant 0 has to be the first instruction, so that it gets register 0, the one that
    // `Zero` names.
    explicit Compiler(const MaterialConfig& config) : m_config(config) { Constant(0.0f); }

    // The finished program is moved out at the end, so a Compiler serves for one compilation. A
    // position that depends on the fragment is reported before an overflow.
    std::optional<Program> Compile(const Material& material, CompileFailure::Enum& failure)
    {
        for (const MaterialBlock* block : m_config.GetEnabledBlocks()) {
            if (!m_overflowed && !block->GetOutputs().IsEmpty())
                Translate(*block);
        }

        const Value position = Read(material.Position_In);
        const Value color = Read(material.Color_In);
        for (unsigned i = 0; i < ColorWidth; ++i) {
            // The position is needed before there are any fragments. Values of the draw and vertex
            // stages are both early enough.
            if (m_stages[position[i]] == Stage::Fragment) {
                failure = CompileFailure::PositionPerFragment;
                return std::nullopt;
            }
            m_program.position[i] = position[i];
            // A colour that is computed for each vertex reaches the fragment as a varying; one
            // that is constant over the draw is taken as it is.
            m_program.color[i] = Interpolate(color[i]);
        }
        // This test has to follow the loop, since Interpolate emits instructions as well and may
        // be what exceeds the limit.
        if (m_overflowed) {
            failure = CompileFailure::TooLarge;
            return std::nullopt;
        }

        m_program.registerCount = m_stages.size();
        return std::move(m_program);
    }

private:
    // Instructions

    Register Emit(Stage::Enum stage, Instruction instruction)
    {
        // With 4090 registers in use, a width of 6 still fits and a width of 7 does not. The flag
        // stays set, so a narrower instruction that comes later is refused too and the program
        // cannot end up with gaps.
        m_overflowed |= m_stages.size() + instruction.width > Program::MaxRegisters;
        if (m_overflowed)
            return Zero;

        // `m_stages` has one entry for each register, so its size is the number of the next free
        // one. A wide instruction takes consecutive registers, all of the same stage.
        instruction.target = static_cast<Register>(m_stages.size());
        m_stages.insert(m_stages.end(), instruction.width, stage);
        m_program.stages[stage].push_back(instruction);
        return instruction.target;
    }

    /// Places an instruction in the earliest stage that has its operands.
    Register EmitAfterOperands(Instruction instruction)
    {
        // The stages are numbered from the rarest to the most frequent, so the larger number is
        // the later stage. A global times an attribute goes to the vertex stage. An unused operand
        // is `Zero`, a draw value, and delays nothing.
        const Stage::Enum stage = std::max(m_stages[instruction.first], m_stages[instruction.second]);
        // Draw values can be read in every stage, so only a vertex value that meets a fragment
        // value needs a varying.
        if (stage == Stage::Fragment) {
            instruction.first = Interpolate(instruction.first);
            instruction.second = Interpolate(instruction.second);
        }
        return Emit(stage, instruction);
    }

    Register Constant(float value)
    {
        // The key is the bit pattern, so a NaN finds its own entry again. It also keeps -0 apart
        // from 0: -0 gets its own register and is not treated as `Zero`.
        const auto [entry, isNew] = m_constants.try_emplace(std::bit_cast<uint32_t>(value));
        if (isNew)
            entry->second = Emit(Stage::Draw, {.opcode = Opcode::Constant, .value = value});
        return entry->second;
    }

    /// The value as the fragment stage sees it.
    Register Interpolate(Register source)
    {
        // Draw values are the same for the whole triangle, and fragment values are already where
        // they are needed.
        if (m_stages[source] != Stage::Vertex)
            return source;

        // Each vertex register becomes at most one varying. Later readers get the same fragment
        // register, by which Sample can recognise equal coordinates.
        const auto [entry, isNew] = m_interpolated.try_emplace(source);
        if (isNew) {
            // The index is taken before the push, so it is the place of the new entry.
            const auto index = static_cast<uint16_t>(m_program.varyings.size());
            m_program.varyings.push_back(source);
            entry->second = Emit(Stage::Fragment, {.opcode = Opcode::Varying, .index = index});
        }
        return entry->second;
    }

    // Searches for the fragment register that a varying was loaded into. A vertex register gives
    // `NoVarying`, even if a varying has been made from it.
    int FindVarying(Register target) const
    {
        for (const Instruction& instruction : m_program.stages[Stage::Fragment]) {
            if (instruction.target == target && instruction.opcode == Opcode::Varying)
                return instruction.index;
        }
        return SamplerUse::NoVarying;
    }

    // An opcode with one operand leaves `second` at `Zero`.
    Register Apply(Opcode::Enum opcode, Register first, Register second = Zero)
    {
        return EmitAfterOperands({.opcode = opcode, .first = first, .second = second});
    }

    // Terms known to be zero cost no instruction, which keeps products with padded vectors and
    // matrices short. The test is on the register and not on the value: a global that happens to
    // be 0 is still added.
    Register Add(Register a, Register b) { return a == Zero ? b : b == Zero ? a : Apply(Opcode::Add, a, b); }
    Register Subtract(Register a, Register b) { return Apply(Opcode::Subtract, a, b); }
    // A product with `Zero` is dropped whatever the other operand holds, so even an infinity gives
    // 0 here.
    Register Multiply(Register a, Register b) { return a == Zero || b == Zero ? Zero : Apply(Opcode::Multiply, a, b); }
    Register Complement(Register a) { return Subtract(Constant(1.0f), a); }
    // Gives `a` at 0 and `b` at 1; from 2 to 6 at 0.25 it gives 2 + 4 * 0.25 = 3.
    Register Mix(Register a, Register b, Register t) { return Add(a, Multiply(Subtract(b, a), t)); }

    // Vectors

    template <class Component>
    static Value Generate(unsigned width, Component component)
    {
        // Components from `width` on stay `Zero`, which Dot and Read rely on.
        Value result;
        for (unsigned i = 0; i < width; ++i)
            result[i] = component(i);
        return result;
    }

    /// The results of a wide instruction.
    Value Consecutive(Register first, unsigned width) const
    {
        // After an overflow Emit has returned `Zero`, and the registers that follow it belong to
        // other values, so the result is left all zero.
        return Generate(m_overflowed ? 0 : width, [&](unsigned i) { return static_cast<Register>(first + i); });
    }

    static Value Repeat(Register scalar, unsigned width)
    {
        return Generate(width, [&](unsigned) { return scalar; });
    }

    Register Dot(const Value& a, const Value& b)
    {
        Register sum = Zero;
        // Four terms serve every width up to four, as the padding drops out in Multiply and Add.
        // Two vectors of three components take three products and two sums.
        for (unsigned i = 0; i < ColorWidth; ++i)
            sum = Add(sum, Multiply(a[i], b[i]));
        return sum;
    }

    Register Length(const Value& vector) { return Apply(Opcode::SquareRoot, Dot(vector, vector)); }

    /// A zero vector stays zero.
    Value Normalize(const Value& vector, unsigned width)
    {
        // A fragment shader, and the draw stage that it may carry out, can have medium precision only, in which
        // anything below 2^-14 may be 0: the floor of the length would then give 0 / 0.
        const Register unclamped = Length(vector);
        // The length's own stage decides the floor: the smallest normal float for the vertex
        // stage, 2^-14 for the other two.
        const float floor =
            m_stages[unclamped] == Stage::Vertex ? std::numeric_limits<float>::min() : MediumPrecisionLeast;
        // A vector of length 0 is divided by the floor, and 0 divided by that is 0.
        const Register length = Apply(Opcode::Max, unclamped, Constant(floor));
        return Generate(width, [&](unsigned i) { return Apply(Opcode::Divide, vector[i], length); });
    }

    // Matrices are stored column by column, so a row is gathered with a stride: row 1 of a four by
    // four matrix is components 1, 5, 9 and 13.
    static Value GetRow(const Value& matrix, unsigned order, unsigned row)
    {
        return Generate(order, [&](unsigned column) { return matrix[column * order + row]; });
    }

    // A column lies in one piece: column 1 of a four by four matrix is components 4 to 7.
    static Value GetColumn(const Value& matrix, unsigned order, unsigned column)
    {
        return Generate(order, [&](unsigned row) { return matrix[column * order + row]; });
    }

    // `width` may be less than `order`, which leaves out the last rows. A vector of three
    // components has `Zero` as its fourth, so the translation in a fourth column drops out.
    Value Transform(const Value& matrix, unsigned order, const Value& vector, unsigned width)
    {
        return Generate(width, [&](unsigned row) { return Dot(GetRow(matrix, order, row), vector); });
    }

    Value Sample(const Value& sampler, Register u, Register v)
    {
        // The graph may connect something other than a texture. The sample is emitted all the
        // same, with a null variable in its entry.
        const bool isTexture = sampler.variable && sampler.variable->GetKind() == MaterialBlockKind::TextureVariable;
        const SamplerUse use{isTexture ? sampler.variable : nullptr, {FindVarying(u), FindVarying(v)}};
        // A texture that is read again in the same way keeps its place.
        auto index = static_cast<uint16_t>(m_program.samplers.size());
        // Two samples share an entry when texture and varyings agree. Coordinates that are
        // computed count as equal here, both being `NoVarying`; this does no harm, because each
        // instruction carries its own u and v. Entries without a texture are not merged.
        for (size_t i = 0; isTexture && i < m_program.samplers.size(); ++i) {
            const SamplerUse& other = m_program.samplers[i];
            if (other.variable == use.variable && other.varyings[0] == use.varyings[0] &&
                other.varyings[1] == use.varyings[1])
                index = static_cast<uint16_t>(i);
        }
        // An index that still equals the size means that no entry matched.
        if (index == m_program.samplers.size())
            m_program.samplers.push_back(use);
        const Instruction sample{
            .opcode = Opcode::Sample, .width = ColorWidth, .first = u, .second = v, .index = index};
        return Consecutive(EmitAfterOperands(sample), ColorWidth);
    }

    Value Element(const Value& array, Register index, unsigned width)
    {
        // Anything but an array variable reads as zero, without an instruction.
        if (!array.variable || array.variable->GetKind() != MaterialBlockKind::ArrayGlobalVariable)
            return {};
        const Instruction element{
            .opcode = Opcode::Element, .width = static_cast<uint8_t>(width), .first = index, .block = array.variable};
        return Consecutive(EmitAfterOperands(element), width);
    }

    // Blocks

    /// Zero for an input that leads to a block which is not enabled.
    Value Read(const MaterialInput& input) const
    {
        // Values are stored under the output pin that produced them. A pin whose block has not
        // been translated is not found.
        const auto found = m_values.find(input.GetPeer());
        if (found == m_values.end())
            return {};

        Value value = found->second;
        // The input's type may be narrower than the value. A vector of four fed into an input of
        // three loses its w here, so a later Dot does not count it.
        std::fill(value.components.begin() + GetWidth(input.GetType()), value.components.end(), Zero);
        return value;
    }

    Value Read(const MaterialBlock& block, unsigned input) const { return Read(*block.GetInputs()[input].input); }
    uint32_t GetConfigWord(const MaterialBlock& block) const { return block.GetConfig(m_config.GetRecords()).value; }

    void Translate(const MaterialBlock& block)
    {
        // Evaluated once for all outputs, at the width of the first one.
        const Value result = Evaluate(block, GetOutputWidth(block));
        unsigned channel = 0;
        for (const MaterialBlock::OutputRecord& record : block.GetOutputs()) {
            Value& value = m_values[record.output];
            // The outputs of a splitter take the components in the order of the records: the third
            // output gets component 2, as a scalar.
            value = block.GetKind() == MaterialBlockKind::Splitter ? Repeat(Read(block, 0)[channel++], 1) : result;
            // Each output is cut to its own type, since Evaluate may return more components than
            // the pin carries.
            std::fill(value.components.begin() + GetWidth(record.output->GetType()), value.components.end(), Zero);
        }
    }

    Value Evaluate(const MaterialBlock& block, unsigned width)
    {
        // Reading emits nothing, so the cases below can call this for every component without
        // making the program longer.
        const auto input = [&](unsigned index) { return Read(block, index); };
        switch (block.GetKind()) {
        case MaterialBlockKind::PerVertexVariable:
            return LoadAttribute(GetAttributeNamed(block.GetNameHash()), width);
        case MaterialBlockKind::InterpolatedGlobalValue:
            // Only vertex values become varyings; the draw values among the components pass
            // through unchanged.
            return Generate(width, [&](unsigned i) { return Interpolate(input(0)[i]); });
        case MaterialBlockKind::VertexGlobalVariable:
        case MaterialBlockKind::FragmentGlobalVariable:
            // Each component is an instruction of its own in the draw stage, so whatever is
            // computed from globals alone stays there too.
            return Generate(width, [&](uint16_t i) {
                return Emit(Stage::Draw, {.opcode = Opcode::Global, .index = i, .block = &block});
            });
        case MaterialBlockKind::TextureVariable:
        case MaterialBlockKind::ArrayGlobalVariable:
            // Nothing is loaded yet. Sample and Element take the variable from here when they emit
            // their instruction.
            return {.variable = &block};
        case MaterialBlockKind::VertexLocalVariable:
        case MaterialBlockKind::FragmentLocalVariable:
            // A local variable is just another name for the registers of its input.
            return input(0);
        case MaterialBlockKind::Literal:
            return EvaluateLiteral(block, width);
        case MaterialBlockKind::Index:
            return Element(input(0), input(1)[0], width);
        case MaterialBlockKind::BinaryOp:
            return EvaluateBinaryOp(block, width);
        case MaterialBlockKind::Negate:
            return Generate(width, [&](unsigned i) { return Subtract(Zero, input(0)[i]); });
        case MaterialBlockKind::Normalize:
            return Normalize(input(0), width);
        case MaterialBlockKind::Length:
            return Repeat(Length(input(0)), 1);
        case MaterialBlockKind::Clamp:
            // Input 1 is the upper limit and input 2 the lower. The upper one is applied last and
            // wins if they cross: 5 between 0 and 1 gives max(0, 5) = 5, then min(5, 1) = 1.
            return Generate(width, [&](unsigned i) {
                return Apply(Opcode::Min, Apply(Opcode::Max, input(2)[i], input(0)[i]), input(1)[i]);
            });
        case MaterialBlockKind::LinearBlend:
            // One factor, the first component of input 2, serves all components.
            return Generate(width, [&](unsigned i) { return Mix(input(0)[i], input(1)[i], input(2)[0]); });
        case MaterialBlockKind::FloatToInt:
            return Repeat(Apply(Opcode::Truncate, input(0)[0]), 1);
        case MaterialBlockKind::Chooser:
            return EvaluateChooser(block);
        case MaterialBlockKind::Constructor:
            return EvaluateConstructor(block);
        case MaterialBlockKind::Swizzler:
            return EvaluateSwizzler(block, width);
        case MaterialBlockKind::MatrixMul:
            return EvaluateMatrixMul(input(0), input(1), GetMatrixOrder(width));
        case MaterialBlockKind::MatrixTransform: {
            // The output's width is also the order of the matrix, so three components are taken
            // through a three by three matrix.
            const Value transformed = Transform(input(0), width, input(1), width);
            return block.GetSetting<bool>("Normalize"_id) ? Normalize(transformed, width) : transformed;
        }
        case MaterialBlockKind::MatrixRow:
            return EvaluateMatrixRow(input(0), input(1)[0], width);
        case MaterialBlockKind::FragmentPosition:
            // All four components are emitted, and an output of fewer takes the first of them.
            return Consecutive(Emit(Stage::Fragment, {.opcode = Opcode::FragmentCoord, .width = 4}), width);
        case MaterialBlockKind::Texture:
            return Sample(input(0), input(1)[0], input(1)[1]);
        case MaterialBlockKind::Blender:
            // The word holds the algorithm as a bit, and the number of its highest bit is the
            // value: 32 gives 5, which is `Normal`. A word of 0 wraps round to the largest number
            // and takes the default branch.
            return EvaluateBlender(input(0), input(1), std::bit_width(GetConfigWord(block)) - 1);
        // The algorithm is read from its bit as for a blender: 1 gives 0, one texel, and 2 gives
        // 1, four texels. A word of 0 wraps round and ends with the three by three.
        case MaterialBlockKind::ShadowMap:
            return EvaluateShadowMap(input(0), input(1), input(2)[0], input(3),
                                     std::bit_width(GetConfigWord(block)) - 1);
        case MaterialBlockKind::BoneTransform:
            return EvaluateBoneTransform(block, width);
        case MaterialBlockKind::Splitter:
        case MaterialBlockKind::Other:
            break;
        }
        // Splitters end here as well, as Translate fills their outputs from the input itself.
        return {};
    }

    // The fallback travels with each instruction, so the program need not be compiled anew for
    // geometry that lacks the attribute.
    Value LoadAttribute(Attribute::Enum attribute, unsigned width)
    {
        m_program.reads[attribute] = true;
        return Generate(width, [&](uint16_t i) {
            const float fallback = GetAttributeFallback(attribute, i);
            return Emit(Stage::Vertex,
                        {.opcode = Opcode::Attribute, .index = i, .attribute = attribute, .value = fallback});
        });
    }

    Value EvaluateLiteral(const MaterialBlock& block, unsigned width)
    {
        // Registers hold floats, so an integer is converted and its bits are not reinterpreted.
        if (block.GetClass().GetValueType() == MaterialValueType::Int)
            return Repeat(Constant(static_cast<float>(block.GetSetting<int>("Value"_id))), 1);

        // A setting that is shorter than the output leaves the rest at 0, and one that is longer
        // is cut at 16 numbers.
        float numbers[MaxWidth] = {};
        if (const MaterialBlockSetting setting = block.FindSetting("Value"_id); setting.value)
            std::memcpy(numbers, setting.value, std::min<size_t>(setting.size, sizeof(numbers)));
        return Generate(width, [&](unsigned i) { return Constant(numbers[i]); });
    }

    Value EvaluateBinaryOp(const MaterialBlock& block, unsigned width)
    {
        const Value left = Read(block, 0);
        // A scalar on the right applies to every component of the left, as in a vector times a
        // number. The left side is not widened.
        const Value right = GetInputWidth(block, 1) == 1 ? Repeat(Read(block, 1)[0], width) : Read(block, 1);
        const auto each = [&](Opcode::Enum opcode) {
            return Generate(width, [&](unsigned i) { return Apply(opcode, left[i], right[i]); });
        };

        switch (block.GetSetting<BinaryOperation::Enum>("Operation"_id)) {
        case BinaryOperation::Add:
            return each(Opcode::Add);
        case BinaryOperation::Subtract:
            return each(Opcode::Subtract);
        case BinaryOperation::Multiply:
            return each(Opcode::Multiply);
        case BinaryOperation::Divide:
            // Integers are divided as floats, so the fraction has to be cut off: 7 / 2 is 3.5 and
            // becomes 3.
            if (block.GetOutputs()[0].output->GetType().value == MaterialValueType::Int)
                return Repeat(Apply(Opcode::Truncate, each(Opcode::Divide)[0]), 1);
            return each(Opcode::Divide);
        case BinaryOperation::Dot:
            // The sum is one number, repeated over the width of the output.
            return Repeat(Dot(left, right), width);
        case BinaryOperation::Cross:
            return Generate(3, [&](unsigned i) {
                // The two indices go round the three components: for component 0 they are 1 and 2,
                // which gives left[1] * right[2] - left[2] * right[1].
                const unsigned next = (i + 1) % 3, last = (i + 2) % 3;
                return Subtract(Multiply(left[next], right[last]), Multiply(left[last], right[next]));
            });
        case BinaryOperation::Pow:
            return each(Opcode::Pow);
        case BinaryOperation::Min:
            return each(Opcode::Min);
        case BinaryOperation::Max:
            return each(Opcode::Max);
        case BinaryOperation::ChooseLeft:
            return left;
        case BinaryOperation::ChooseRight:
            return right;
        case BinaryOperation::Step:
            return each(Opcode::Step);
        }
        return {};
    }

    Value EvaluateChooser(const MaterialBlock& block) const
    {
        // The choice is made while compiling, so no instruction is needed for it. If both bits are
        // set the first input is taken, and if neither is, the result is zero.
        const uint32_t choice = GetConfigWord(block);
        return choice & Choice::First ? Read(block, 0) : choice & Choice::Second ? Read(block, 1) : Value();
    }

    Value EvaluateConstructor(const MaterialBlock& block) const
    {
        Value result;
        // Runs on across the inputs: a vector of three and a number fill components 0 to 2 and 3.
        unsigned next = 0;
        for (unsigned input = 0; input < block.GetInputs().GetCount(); ++input) {
            const Value part = Read(block, input);
            for (unsigned i = 0; i < GetInputWidth(block, input); ++i)
                result[next++] = part[i];
        }
        return result;
    }

    Value EvaluateSwizzler(const MaterialBlock& block, unsigned width) const
    {
        constexpr uint32_t Settings[] = {"Channel0"_id, "Channel1"_id, "Channel2"_id, "Channel3"_id};
        const Value vector = Read(block, 0);
        return Generate(width, [&](unsigned i) {
            // Channels are counted from `Red`, and the remainder folds the second group of names
            // onto the same four components: four above `Red` is component 0 again. A number
            // outside the range gives 0.
            const uint32_t channel = block.GetSetting<uint32_t>(Settings[i]);
            const bool isUsed = channel >= SwizzleChannel::Red && channel <= SwizzleChannel::W;
            return isUsed ? vector[(channel - SwizzleChannel::Red) % ColorWidth] : Zero;
        });
    }

    Value EvaluateMatrixMul(const Value& left, const Value& right, unsigned order)
    {
        // The result is stored by columns too, so the remainder is the row and the quotient the
        // column. At order 4, component 6 is row 2 of the left times column 1 of the right.
        return Generate(order * order, [&](unsigned i) {
            return Dot(GetRow(left, order, i % order), GetColumn(right, order, i / order));
        });
    }

    Value EvaluateMatrixRow(const Value& matrix, Register row, unsigned order)
    {
        // The row's number is known only when the program runs, so each row gets a factor that is
        // 1 where its number equals `row`, tested as not below and not above. Row 2 of four gives
        // 0, 0, 1, 0.
        const Value isRow = Generate(order, [&](unsigned i) {
            const Register number = Constant(static_cast<float>(i));
            return Multiply(Apply(Opcode::Step, number, row), Apply(Opcode::Step, row, number));
        });
        // Multiplying a column by these factors and adding up leaves the element in the chosen
        // row. A number that matches no row gives zeros.
        return Generate(order, [&](unsigned column) { return Dot(GetColumn(matrix, order, column), isRow); });
    }

    Register BlendChannel(Register upper, Register lower, uint32_t algorithm)
    {
        switch (algorithm) {
        case BlendAlgorithm::Screen:
            // Two halves give 1 - 0.5 * 0.5 = 0.75.
            return Complement(Multiply(Complement(upper), Complement(lower)));
        case BlendAlgorithm::Overlay: {
            const Register two = Constant(2.0f);
            const Register dark = Multiply(two, Multiply(upper, lower));
            const Register light = Complement(Multiply(two, Multiply(Complement(upper), Complement(lower))));
            // Instructions cannot branch, so both results are computed and a factor of 0 or 1
            // picks one. A lower colour of 0.5 or more takes the light one.
            return Mix(dark, light, Apply(Opcode::Step, Constant(0.5f), lower));
        }
        case BlendAlgorithm::Multiply:
            return Multiply(upper, lower);
        case BlendAlgorithm::Add:
            return Add(upper, lower);
        default:
            return upper;
        }
    }

    Value EvaluateBlender(const Value& upper, const Value& lower, uint32_t algorithm)
    {
        return Generate(ColorWidth, [&](unsigned i) {
            // With the default algorithm, an upper 1 over a lower 0 at an upper alpha of 0.25
            // gives 0.25.
            return i == Alpha ? lower[i] : Mix(lower[i], BlendChannel(upper[i], lower[i], algorithm), upper[Alpha]);
        });
    }

    /// The share of the light that reaches a fragment, from its depth seen from the light against the nearest depth
    /// that the map holds in its red channel, a grey of 8 bits. The algorithm says how many texels are compared, each
    /// `texel` apart, and the results are averaged: 0 one, 1 the four around the fragment's place (half a texel each
    /// way), 2 and any other the three by three centred on it. In shadow the colour keeps 1 − darkness of itself.
    Value EvaluateShadowMap(const Value& map, const Value& coordinate, Register darkness, const Value& texel,
                            uint32_t algorithm)
    {
        // More than the rounding to 8 bits of a surface's own depth, so that nothing shadows itself.
        constexpr float Bias = 1.5f / 255.0f;
        const Register half = Constant(0.5f);
        // Division by w gives -1 to 1, which is brought to 0 to 1: -1 becomes 0 and 1 becomes 1.
        const Value window = Generate(3, [&](unsigned i) {
            return Add(Multiply(Apply(Opcode::Divide, coordinate[i], coordinate[3]), half), half);
        });
        // Beyond the map's far end a fragment is in shadow only where something lies in front of it.
        const Register depth = Subtract(Apply(Opcode::Min, window[2], Constant(1.0f)), Constant(Bias));
        // v runs against y: the upper edge, where y is 1, has v 0.
        const Register u = window[0], v = Complement(window[1]);

        std::vector<std::pair<float, float>> offsets;
        if (algorithm == 0) {
            offsets = {{0.0f, 0.0f}};
        } else if (algorithm == 1) {
            offsets = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
        } else {
            // These values are exact in a float, so each loop runs three times and nine offsets
            // result.
            for (float y = -1.0f; y <= 1.0f; ++y)
                for (float x = -1.0f; x <= 1.0f; ++x)
                    offsets.emplace_back(x, y);
        }
        Register lit = Zero;
        for (const auto& [x, y] : offsets) {
            // An offset of 0 is the register `Zero`, so product and sum vanish and the coordinate
            // itself is sampled. A coordinate that is a varying is then still recognised as one.
            const Register at = Add(u, Multiply(Constant(x), texel[0]));
            const Register down = Add(v, Multiply(Constant(y), texel[1]));
            // The step gives 1 where the depth in the map is not below the fragment's.
            lit = Add(lit, Apply(Opcode::Step, depth, Sample(map, at, down)[0]));
        }
        // If six of nine texels are lit, the share is 2/3. With a darkness of 0.6 the result is 1
        // - 0.6 * 1/3 = 0.8.
        lit = Multiply(lit, Constant(1.0f / static_cast<float>(offsets.size())));
        return Repeat(Complement(Multiply(darkness, Complement(lit))), 1);
    }

    /// The variables that carry a vertex's bones have no fixed names: they are known by what they feed.
    Value ReadSkin(const MaterialInput& input, Attribute::Enum attribute)
    {
        // Translate has loaded such a variable by its name, so the attribute is loaded again under
        // the right one. An input fed by any other block is read as usual.
        const MaterialBlock* peer = input.GetPeerBlock();
        const bool isVariable = peer && peer->GetKind() == MaterialBlockKind::PerVertexVariable;
        return isVariable ? LoadAttribute(attribute, GetWidth(input.GetType())) : Read(input);
    }

    /// Anything narrower than four components is a direction, which the bones turn but do not move.
    Value EvaluateBoneTransform(const MaterialBlock& block, unsigned width)
    {
        constexpr uint32_t IndexPins[] = {"BoneIndices1"_id, "BoneIndices2"_id, "BoneIndices3"_id, "BoneIndices4"_id};
        // The first entry is not used, since a single bone has no weight pin and gets the weight
        // 1.
        constexpr uint32_t WeightPins[] = {0, "BoneWeights2"_id, "BoneWeights3"_id, "BoneWeights4"_id};

        const Value value = Read(block, 0);
        const uint32_t word = GetConfigWord(block);
        // A word that is even or too large names no number of influences, and the value passes
        // through without being moved.
        if (word > BoneInfluences::Four || word % 2 == 0)
            return value;

        // The odd words count the bones: 1 gives `last` 0 and one bone, 3 gives `last` 1 and two.
        // `last` also selects the pins, which carry the numbers and weights of all bones up to it.
        const unsigned last = word / 2;
        const Value spaces = Read(*block.GetInput("BoneSpaces"_id));
        const Value indices = ReadSkin(*block.GetInput(IndexPins[last]), Attribute::BoneIndices);
        const Value weights =
            last == 0 ? Repeat(Constant(1.0f), 1) : ReadSkin(*block.GetInput(WeightPins[last]), Attribute::BoneWeights);

        // Starts as zeros, so adding the first bone's share needs no sum.
        Value sum;
        for (unsigned bone = 0; bone <= last; ++bone) {
            // Fetches the bone's whole matrix into 16 registers. This happens for each bone, which
            // makes skinning one of the larger users of the register limit.
            const Value moved = Transform(Element(spaces, indices[bone], MaxWidth), 4, value, width);
            // The lambda reads the old sum while the new one is being built; the assignment comes
            // after all components are done.
            sum = Generate(width, [&](unsigned i) { return Add(sum[i], Multiply(moved[i], weights[bone])); });
        }
        return sum;
    }

    // Held by reference, so the configuration has to outlive the compiler.
    const MaterialConfig& m_config;
    Program m_program;
    /// For each register.
    std::vector<Stage::Enum> m_stages;
    // What each output pin of the blocks translated so far carries.
    std::unordered_map<const MaterialOutput*, Value> m_values;
    // From the bits of a constant to its register.
    std::unordered_map<uint32_t, Register> m_constants;
    // From a vertex register to the fragment register that holds it interpolated.
    std::unordered_map<Register, Register> m_interpolated;
    bool m_overflowed = false;
};

} // namespace

float GetAttributeFallback(Attribute::Enum attribute, unsigned component)
{
    // Relies on the four edges being consecutive in the enumeration.
    const bool isEdge = attribute >= Attribute::Edge0 && attribute <= Attribute::Edge3;
    const bool isOne = attribute == Attribute::Color || (isEdge && component == 2) ||
                       (attribute == Attribute::Position && component == 3);
    return isOne ? 1.0f : 0.0f;
}

float ReadGlobal(const MaterialBlock& variable, const unsigned char* values, size_t index)
{
    uint32_t bits;
    // The bytes are copied because a cast pointer would need alignment.
    std::memcpy(&bits, values + index * sizeof(bits), sizeof(bits));
    // An integer 3 has to become 3.0; its bits read as a float would be a tiny number.
    const bool isInteger = variable.GetClass().GetValueType() == MaterialValueType::Int;
    return isInteger ? static_cast<float>(std::bit_cast<int32_t>(bits)) : std::bit_cast<float>(bits);
}

// Gives the same numbers as ReadGlobal for each component, but copies floats in one piece. `first`
// and `count` are in components of four bytes, not in bytes.
void ReadGlobals(const MaterialBlock& variable, const unsigned char* values, size_t first, size_t count, float* target)
{
    const unsigned char* from = values + first * sizeof(uint32_t);
    if (variable.GetClass().GetValueType() != MaterialValueType::Int)
        return static_cast<void>(std::memcpy(target, from, count * sizeof(float)));
    for (size_t i = 0; i < count; ++i) {
        int32_t value;
        std::memcpy(&value, from + i * sizeof(value), sizeof(value));
        target[i] = static_cast<float>(value);
    }
}

std::optional<Program> CompileProgram(const Material& material, const MaterialConfig& config,
                                      CompileFailure::Enum* failure)
{
    CompileFailure::Enum reason = CompileFailure::None;
    std::optional<Program> program = Compiler(config).Compile(material, reason);
    // Written on success as well, as `None`, so the caller need not initialise it.
    if (failure)
        *failure = reason;
    return program;
}

const Program* CompiledConfig::GetProgram(const Material& material)
{
    // The flag is set before compiling and stays set after a failure, so a graph that cannot be
    // drawn is neither compiled nor traced again. Later calls do not look at `material`, so it has
    // to be the same one each time.
    if (std::exchange(m_compiled, true))
        return m_program ? &*m_program : nullptr;

    CompileFailure::Enum failure = CompileFailure::None;
    m_program = CompileProgram(material, *this, &failure);
    if (failure == CompileFailure::TooLarge)
        Trace(TraceLevel::Warning, "Leaving out the draws of material %u: its graph needs more than %zu registers.\n",
              material.GetID(), Program::MaxRegisters);
    else if (failure == CompileFailure::PositionPerFragment)
        Trace(TraceLevel::Warning, "Leaving out the draws of material %u: its position depends on the fragment.\n",
              material.GetID());
    return m_program ? &*m_program : nullptr;
}

} // namespace lumora::zandel::backend
