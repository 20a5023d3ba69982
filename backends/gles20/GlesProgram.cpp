/*
 * Turns a flattened material program into a linked GL program and keeps its uniforms in step with
 * an instance's values. Build has the shaders written and hands them to Link, which checks the
 * limits, compiles, binds the attribute slots, links, and then looks up the uniforms. Per draw,
 * FindOverflow comes first, then Matches or SetValues, which gather values into one shared scratch
 * vector and compare it with what each slot was last set to. Those remembered values hold only
 * while nothing else sets this program's uniforms.
 */
#include "GlesProgram.h"

#include <lumora/foundation/diagnostics/Assert.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/material/blocks/VariableBlocks.h>

#include <algorithm>

namespace lumora::zandel::gles20 {
namespace {

using namespace backend;

// Uniforms go to GL as whole vec4s, so component counts are rounded up by this: 5 components take
// (5 + 3) / 4 = 2 vectors.
constexpr unsigned VectorWidth = 4;

/// The log of a shader or program that failed.
template <class GetLength, class GetLog>
std::string ReadLog(GLuint object, GetLength getLength, GetLog getLog)
{
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    // The length that GL reports counts the closing null and is 0 when there is no log, so one
    // byte is kept even then.
    std::string log(std::max(length, 1), '\0');
    getLog(object, length, nullptr, log.data());
    // Going through the C string cuts the buffer at its first null, so the terminator is not
    // counted in the result.
    return log.c_str();
}

// Answers 0 on failure, when the shader is already deleted and its log traced, so a caller has
// nothing to clean up for it. The log has to be read before the delete.
GLuint CompileShader(GLenum kind, const std::string& source, uint32_t materialId)
{
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled)
        return shader;

    Trace(TraceLevel::Error, "Could not compile the %s shader of material %u: %s\n",
          kind == GL_VERTEX_SHADER ? "vertex" : "fragment", materialId,
          ReadLog(shader, glGetShaderiv, glGetShaderInfoLog).c_str());
    glDeleteShader(shader);
    return 0;
}

/// Traces, as a Warning that names the material and the limit, a program that passes one.
bool IsWithinLimits(const Program& program, const ShaderSources& sources, const GlLimits& limits, uint32_t materialId)
{
    Excess excess = FindExcess(sources.needs, limits);
    // The samplers are numbered over the whole program.
    if (!excess && program.samplers.size() > limits.combinedTextureUnits)
        excess = {GetLimitName(&GlLimits::combinedTextureUnits), static_cast<unsigned>(program.samplers.size()),
                  limits.combinedTextureUnits};
    if (excess)
        Trace(TraceLevel::Warning,
              "Leaving out the draws of material %u: its program needs %u of %s, and the device has %u.\n", materialId,
              excess.needed, excess.limit, excess.available);
    return !excess;
}

} // namespace

std::unique_ptr<GlesProgram> GlesProgram::Build(const Program& program, const GlLimits& limits, uint32_t materialId,
                                                GlContext& context)
{
    // The state cache keeps this many attributes and units.
    GlLimits usable = limits;
    usable.vertexAttributes = std::min<unsigned>(limits.vertexAttributes, StateCache::AttributeSlots);
    usable.combinedTextureUnits = std::min<unsigned>(limits.combinedTextureUnits, StateCache::TextureUnits);
    // With 8 usable slots, a program that reads 4 attributes still has room for the transform's 4
    // columns, and one that reads 5 gets its transform as a uniform.
    const auto reads = static_cast<unsigned>(std::count(program.reads.begin(), program.reads.end(), true));

    // Where the attributes leave room, the transform comes with the vertices, so that draws can be joined.
    const bool transformPerVertex = reads + TransformColumns <= usable.vertexAttributes;
    const ShaderSources sources = WriteShaders(program, usable, transformPerVertex);
    std::unique_ptr<GlesProgram> built = Link(program, sources, usable, materialId, context);
    if (built && sources.preTransform != PreTransform::None) {
        // Without its twin, a batch takes the identity for the transform that comes with its vertices.
        built->m_positionGiven = Link(program, WriteShaders(program, usable, true, true), usable, materialId, context);
        // Link leaves the program that it built in use, here the twin, so the main one is put
        // back. Build then ends with the same program current whether or not there is a twin.
        context.GetState().UseProgram(built->m_name);
    }
    return built;
}

std::unique_ptr<GlesProgram> GlesProgram::Link(const Program& program, const ShaderSources& sources,
                                               const GlLimits& usable, uint32_t materialId, GlContext& context)
{
    if (!IsWithinLimits(program, sources, usable, materialId))
        return nullptr;

    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, sources.vertex, materialId);
    // The fragment shader is compiled only if the vertex shader was, so a zero here stands for
    // either failure. Deleting the name 0 below is something that GL ignores.
    const GLuint fragment = vertex ? CompileShader(GL_FRAGMENT_SHADER, sources.fragment, materialId) : 0;
    if (!fragment) {
        glDeleteShader(vertex);
        return nullptr;
    }

    std::unique_ptr<GlesProgram> built(new GlesProgram);
    built->m_name = glCreateProgram();
    // With the name and the context both set, an early return from here on lets the destructor
    // delete the GL program.
    built->m_context = context.Share();
    glAttachShader(built->m_name, vertex);
    glAttachShader(built->m_name, fragment);
    // GL applies attribute bindings at the next link, so they must be made before it.
    built->BindAttributes(program, sources);
    glLinkProgram(built->m_name);
    // A shader attached to a program is only marked for deletion, and goes when the program does.
    glDeleteShader(vertex);
    glDeleteShader(fragment);

    GLint linked = GL_FALSE;
    glGetProgramiv(built->m_name, GL_LINK_STATUS, &linked);
    if (!linked) {
        Trace(TraceLevel::Error, "Could not link the program of material %u: %s\n", materialId,
              ReadLog(built->m_name, glGetProgramiv, glGetProgramInfoLog).c_str());
        return nullptr;
    }

    // Locate sets the sampler units, and glUniform calls act on the program in use.
    context.GetState().UseProgram(built->m_name);
    built->Locate(program, sources);
    return built;
}

void GlesProgram::BindAttributes(const Program& program, const ShaderSources& sources)
{
    m_attributeSlots.fill(-1);
    for (unsigned attribute = 0; attribute < Attribute::Count; ++attribute) {
        // The semicolon after the name keeps a longer name that merely begins with this one from
        // counting as a match.
        if (program.reads[attribute] && sources.vertex.find(GetAttributeName(attribute) + ";") != std::string::npos) {
            // Slots are handed out without gaps: reading attributes 0, 2 and 5 gives slots 0, 1
            // and 2, and the transform's columns then take 3 to 6. Attributes left out keep -1.
            m_attributeSlots[attribute] = static_cast<int>(m_attributeCount++);
            glBindAttribLocation(m_name, m_attributeSlots[attribute], GetAttributeName(attribute).c_str());
        }
    }
    m_transform = sources.vertexTransform;
    // A program given its positions binds no columns, so its transform slot stays -1 and its
    // pre-transform None, and GetArrayCount then subtracts nothing.
    if (sources.vertexTransform && !sources.positionGiven) {
        m_preTransform = sources.preTransform;
        m_transformSlot = static_cast<int>(m_attributeCount);
        for (unsigned column = 0; column < TransformColumns; ++column)
            glBindAttribLocation(m_name, m_attributeCount++, GetTransformName(column).c_str());
    }
}

GlesProgram::~GlesProgram()
{
    if (m_context)
        m_context->Delete(GlObject::Program, m_name);
}

void GlesProgram::Locate(const Program& program, const ShaderSources& sources)
{
    const auto locate = [&](const std::string& name) { return glGetUniformLocation(m_name, name.c_str()); };
    const auto locateBoth = [&](auto getName, const auto& of) {
        return UniformLocations{locate(getName(of, ShaderKind::Vertex)), locate(getName(of, ShaderKind::Fragment))};
    };
    const auto find = [](std::vector<UniformSlot>& slots, const MaterialBlock* block) {
        return std::find_if(slots.begin(), slots.end(), [&](const UniformSlot& slot) { return slot.block == block; });
    };
    for (const auto& stage : program.stages) {
        for (const Instruction& instruction : stage) {
            const MaterialBlock* block = instruction.block;
            // A transform that comes with the vertices gets no slot here. So Matches never
            // compares it, which is what lets draws with different transforms join.
            if (instruction.opcode == Opcode::Global && block != m_transform) {
                auto slot = find(m_globals, block);
                if (slot == m_globals.end())
                    slot = m_globals.insert(
                        slot, {.block = block, .locations = locateBoth(GetGlobalName, *block), .last = {}});
                // The width grows to the highest component read: components 0, 2 and 5 give 6,
                // which takes two vectors.
                slot->width = std::max(slot->width, instruction.index + 1u);
            } else if (instruction.opcode == Opcode::Element && find(m_arrays, block) == m_arrays.end()) {
                m_arrays.push_back({.block = block,
                                    .width = instruction.width,
                                    .capacity = sources.arrayCapacities.at(block).vectors,
                                    .limit = sources.arrayCapacities.at(block).limit,
                                    .locations = locateBoth(GetArrayName, *block),
                                    .countLocations = locateBoth(GetCountName, *block),
                                    .last = {}});
            }
        }
    }
    m_samplers = program.samplers;
    for (size_t unit = 0; unit < m_samplers.size(); ++unit) {
        // Unit numbers are fixed for the program's life, so they are set once here and not in
        // SetValues.
        glUniform1i(locate(GetSamplerName(unit)), static_cast<GLint>(unit));
        m_premultipliedLocations.push_back(locateBoth(GetPremultipliedName, unit));
    }
    // Minus one marks a unit whose reading was not sent yet, so the first SetValues sends any
    // other value.
    m_lastPremultiplied.assign(m_samplers.size(), -1.0f);
    m_controlLocation = locate(ControlName);
    m_placeLocation = locate(PlaceName);
}

void GlesProgram::GatherGlobal(const UniformSlot& slot, const unsigned char* values)
{
    // The tail is padded with zeros to a whole vector, so a width of 6 gives 8 floats, and the
    // comparison with the last values sees no leftovers from another slot.
    m_scratch.assign(((slot.width + VectorWidth - 1) / VectorWidth) * VectorWidth, 0.0f);
    ReadGlobals(*slot.block, values + slot.block->GetInstanceOffset(), 0, slot.width, m_scratch.data());
}

namespace {

/// The vectors of one element.
unsigned GetElementRows(const UniformSlot& slot)
{
    return (slot.width + VectorWidth - 1) / VectorWidth;
}

/// Sets a uniform in each shader that declares it.
template <class Set>
void SetEach(const UniformLocations& locations, Set set)
{
    for (const GLint location : locations) {
        if (location >= 0)
            set(location);
    }
}

size_t CountElements(const UniformSlot& slot, const unsigned char* values)
{
    // A partial element at the end is dropped: 200 bytes at a width of 16 are 200 / 64 = 3
    // elements. The width must not be zero.
    return slot.block->GetInstanceValue<ArrayValue>(values).elements.GetSize() / (slot.width * sizeof(float));
}

} // namespace

GlesProgram::Overflow GlesProgram::FindOverflow(const unsigned char* values) const
{
    for (const UniformSlot& slot : m_arrays) {
        // Room is counted in whole elements: 120 vectors at 4 rows each hold 30, so 31 elements
        // overflow.
        const size_t elements = CountElements(slot, values), room = slot.capacity / GetElementRows(slot);
        if (elements > room)
            return {slot.block, elements, room, slot.limit};
    }
    return {};
}

size_t GlesProgram::GatherArray(const UniformSlot& slot, const unsigned char* values)
{
    const Binary& elements = slot.block->GetInstanceValue<ArrayValue>(values).elements;
    const unsigned rows = GetElementRows(slot);
    ZANDEL_ASSERT(CountElements(slot, values) <= slot.capacity / rows,
                  "a draw whose array passes its room is left out before its values are gathered");
    const size_t count = std::min<size_t>(CountElements(slot, values), slot.capacity / rows);
    // The count goes last.
    m_scratch.assign(count * rows * VectorWidth + 1, 0.0f);
    // Elements lie packed in the instance and padded in the scratch: at a width of 6, element 2 is
    // read from float 12 and written at float 2 * 2 * 4 = 16.
    for (size_t element = 0; element < count; ++element)
        ReadGlobals(*slot.block, elements.GetData(), element * slot.width, slot.width,
                    m_scratch.data() + element * rows * VectorWidth);
    // Even an empty array leaves one float here, which differs from the empty `last` of a fresh
    // slot, so its count is still sent the first time.
    m_scratch.back() = static_cast<float>(count);
    return count * rows;
}

bool GlesProgram::Matches(const unsigned char* values, const Fit& fit, const FragmentControl& control,
                          const std::vector<float>& premultiplied)
{
    // The cheap comparisons come first, since gathering reads all the values. Nothing is sent to
    // GL here; only the scratch is overwritten.
    if (fit != m_lastFit || !(control == m_lastControl) || premultiplied != m_lastPremultiplied)
        return false;
    for (const UniformSlot& slot : m_globals) {
        GatherGlobal(slot, values);
        if (m_scratch != slot.last)
            return false;
    }
    for (const UniformSlot& slot : m_arrays) {
        GatherArray(slot, values);
        if (m_scratch != slot.last)
            return false;
    }
    return true;
}

void GlesProgram::SetValues(const unsigned char* values, const Fit& fit, const FragmentControl& control,
                            const std::vector<float>& premultiplied)
{
    if (fit != m_lastFit) {
        glUniform4fv(m_placeLocation, 1, fit.data());
        m_lastFit = fit;
    }
    for (UniformSlot& slot : m_globals) {
        GatherGlobal(slot, values);
        if (m_scratch != slot.last) {
            SetEach(slot.locations, [&](GLint location) {
                glUniform4fv(location, static_cast<GLsizei>(m_scratch.size() / VectorWidth), m_scratch.data());
            });
            slot.last = m_scratch;
        }
    }
    for (UniformSlot& slot : m_arrays) {
        const size_t vectors = GatherArray(slot, values);
        if (m_scratch != slot.last) {
            // With no elements, only the count is sent, and the vectors that GL holds stay as they
            // were.
            if (vectors > 0)
                SetEach(slot.locations, [&](GLint location) {
                    glUniform4fv(location, static_cast<GLsizei>(vectors), m_scratch.data());
                });
            // The count sits after the vectors, outside the number passed above, so it goes out as
            // a uniform of its own.
            SetEach(slot.countLocations, [&](GLint location) { glUniform1f(location, m_scratch.back()); });
            slot.last = m_scratch;
        }
    }
    for (size_t unit = 0; unit < premultiplied.size() && unit < m_lastPremultiplied.size(); ++unit) {
        if (premultiplied[unit] != m_lastPremultiplied[unit]) {
            SetEach(m_premultipliedLocations[unit],
                    [&](GLint location) { glUniform1f(location, premultiplied[unit]); });
            m_lastPremultiplied[unit] = premultiplied[unit];
        }
    }
    if (!(control == m_lastControl)) {
        glUniform4f(m_controlLocation, control.blend, control.premultiplied, control.brightest,
                    control.discardInvisible);
        m_lastControl = control;
    }
}

} // namespace lumora::zandel::gles20
