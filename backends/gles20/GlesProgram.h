#pragma once

#include "GlContext.h"
#include "GlLimits.h"

#include "Program.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lumora::zandel::gles20 {

/// The GLSL ES 1.00 pair that carries out a flattened material program: each register is a float, the instance's
/// globals and arrays are uniform vectors, and its textures are samplers on units from 0 on.
/// The vectors that an array is declared with, a whole number of its elements, and the limit that bounds them.
struct ArrayRoom {
    unsigned vectors = 0;
    const char* limit = nullptr;
};

/// Whether a program's vertex shader uses the transform that comes with the vertices only to take their positions by
/// it, so that the vertices can bring their positions already taken by it, and the identity; and then whether the
/// position's w is the vertex's or 1, which the vertex shader reads from the vertex too.
struct PreTransform {
    enum Enum : uint8_t { None, WFromVertex, WOne };
};

struct ShaderSources {
    std::string vertex;
    std::string fragment;
    std::unordered_map<const MaterialBlock*, ArrayRoom> arrayCapacities;
    /// The draw's transform, when each vertex brings it as four columns; null when it is a uniform.
    const MaterialBlock* vertexTransform = nullptr;
    PreTransform::Enum preTransform = PreTransform::None;
    /// The vertex shader reads the position already taken by the transform, and no transform.
    bool positionGiven = false;
    ProgramNeeds needs;
};

/// The shader that declares a uniform. A uniform that both read is declared in each under its own name: GLSL ES holds
/// a uniform of one name to one precision in both, and a fragment shader may have no high precision.
struct ShaderKind {
    enum Enum : uint8_t { Vertex, Fragment, Count };
};

/// Where each shader has a uniform; -1 where it does not.
using UniformLocations = std::array<GLint, ShaderKind::Count>;
inline constexpr UniformLocations NoLocations = {-1, -1};

/// The names of what the shaders declare. A block is known by its place in the instance's values.
std::string GetGlobalName(const MaterialBlock& block, ShaderKind::Enum shader);
std::string GetArrayName(const MaterialBlock& block, ShaderKind::Enum shader);
std::string GetCountName(const MaterialBlock& block, ShaderKind::Enum shader);
std::string GetSamplerName(size_t unit);
/// The float that gives the unit's `TexelReading`.
std::string GetPremultipliedName(size_t unit, ShaderKind::Enum shader);
std::string GetAttributeName(unsigned attribute);
/// A column of the transform that comes with each vertex.
std::string GetTransformName(unsigned column);
inline constexpr unsigned TransformColumns = 4;
inline constexpr const char* ControlName = "z_control";
inline constexpr const char* PlaceName = "z_place";

/// What takes clip space to the GL viewport that covers a draw's pixels: x and y scaled by the first two numbers and
/// moved by the last two times w.
using Fit = std::array<float, 4>;

/// One uniform that the program reads from an instance's values, with what it was set to last.
struct UniformSlot {
    const MaterialBlock* block = nullptr;
    /// Components for a global; for an array, the components of one element.
    unsigned width = 0;
    /// For an array, the vectors that it may fill.
    unsigned capacity = 0;
    /// For an array, the limit that bounds its capacity.
    const char* limit = nullptr;
    UniformLocations locations = NoLocations;
    UniformLocations countLocations = NoLocations;
    std::vector<float> last;
};

/// The flags that finish a fragment: blend or replace, whether the colour is already multiplied by its alpha, the
/// most that a channel may be before that, and whether an invisible fragment is left out of the depths.
struct FragmentControl {
    float blend = 1.0f;
    float premultiplied = 0.0f;
    float brightest = 1.0f;
    float discardInvisible = 0.0f;

    bool operator==(const FragmentControl&) const = default;
};

/// A linked program of one material configuration, and where its uniforms and attributes are.
class GlesProgram {
public:
    /// Null when it cannot be built. A program beyond the device's limits never reaches the driver: it is traced as a
    /// Warning that names the material and the limit. A failed compile or link traces the log with the material's ID.
    static std::unique_ptr<GlesProgram> Build(const backend::Program& program, const GlLimits& limits,
                                              uint32_t materialId, GlContext& context);

    GlesProgram(const GlesProgram&) = delete;
    GlesProgram& operator=(const GlesProgram&) = delete;
    ~GlesProgram();

    GLuint GetName() const { return m_name; }
    /// The slot of an attribute's array, or -1 when the program does not read it.
    int GetAttributeSlot(backend::Attribute::Enum attribute) const { return m_attributeSlots[attribute]; }
    unsigned GetAttributeCount() const { return m_attributeCount; }
    /// The block of the transform that comes with each vertex, in four slots from `GetTransformSlot`; null when the
    /// transform is a uniform and the program's draws cannot be joined.
    const MaterialBlock* GetVertexTransform() const { return m_transform; }
    int GetTransformSlot() const { return m_transformSlot; }
    /// Where it is not `None`, the transform's slots, the last ones, read no array: each is set to one value for all
    /// the vertices of a draw, and the vertices of a batch of several hold their positions already taken by their
    /// draw's transform.
    PreTransform::Enum GetPreTransform() const { return m_preTransform; }
    /// Where there is one, the twin that draws a batch of several: it reads the positions that the vertices hold,
    /// already taken by their draw's transform, from the same slots, and no transform. Its uniforms are its own.
    GlesProgram* GetPositionGiven() const { return m_positionGiven.get(); }
    /// The slots whose values the vertices hold.
    unsigned GetArrayCount() const
    {
        return m_preTransform == PreTransform::None ? m_attributeCount : m_attributeCount - TransformColumns;
    }
    const std::vector<backend::SamplerUse>& GetSamplers() const { return m_samplers; }

    /// An array of the instance's values that holds more elements than the program has room for, such as the bones of
    /// a skeleton too large for the device.
    struct Overflow {
        const MaterialBlock* block = nullptr;
        size_t elements = 0;
        size_t room = 0;
        const char* limit = nullptr;
    };
    /// The first such array; `block` is null when all fit.
    Overflow FindOverflow(const unsigned char* values) const;
    /// True the first time only, so that a draw left out every frame is reported once.
    bool ReportsOverflow() { return !std::exchange(m_hasReportedOverflow, true); }

    /// Whether a draw with these values would set no uniform anew, so that it can join the draw before.
    bool Matches(const unsigned char* values, const Fit& fit, const FragmentControl& control,
                 const std::vector<float>& premultiplied);
    /// Sets the uniforms whose values changed since this program last drew. The program is in use.
    void SetValues(const unsigned char* values, const Fit& fit, const FragmentControl& control,
                   const std::vector<float>& premultiplied);

private:
    GlesProgram() = default;
    static std::unique_ptr<GlesProgram> Link(const backend::Program& program, const ShaderSources& sources,
                                             const GlLimits& limits, uint32_t materialId, GlContext& context);
    /// Numbers the attributes that the vertex shader reads from 0, and the transform's columns after them.
    void BindAttributes(const backend::Program& program, const ShaderSources& sources);
    void Locate(const backend::Program& program, const ShaderSources& sources);
    /// Into the scratch.
    void GatherGlobal(const UniformSlot& slot, const unsigned char* values);
    /// Answers the vectors that the elements fill.
    size_t GatherArray(const UniformSlot& slot, const unsigned char* values);

    GLuint m_name = 0;
    std::shared_ptr<GlContext> m_context;
    std::array<int, backend::Attribute::Count> m_attributeSlots = {};
    unsigned m_attributeCount = 0;
    const MaterialBlock* m_transform = nullptr;
    int m_transformSlot = -1;
    PreTransform::Enum m_preTransform = PreTransform::None;
    std::unique_ptr<GlesProgram> m_positionGiven;
    std::vector<backend::SamplerUse> m_samplers;
    std::vector<UniformSlot> m_globals;
    std::vector<UniformSlot> m_arrays;
    std::vector<UniformLocations> m_premultipliedLocations;
    std::vector<float> m_lastPremultiplied;
    GLint m_controlLocation = -1;
    GLint m_placeLocation = -1;
    Fit m_lastFit = {};
    FragmentControl m_lastControl = {-1.0f, -1.0f, -1.0f, -1.0f};
    std::vector<float> m_scratch;
    bool m_hasReportedOverflow = false;
};

/// Writes the shaders of a program, its arrays sized by the limits, and counts what they take of the device. Unused
/// registers, uniforms and attributes are left out of each. With `transformPerVertex`, the draw's transform comes with
/// the vertices where only the vertex shader reads it; with `positionGiven` too, the vertices bring their positions
/// taken by it in its place, where the program uses it for nothing else.
ShaderSources WriteShaders(const backend::Program& program, const GlLimits& limits, bool transformPerVertex,
                           bool positionGiven = false);

/// A configuration that keeps its GL program beside the flattened one.
class GlesConfig final : public backend::CompiledConfig {
public:
    /// The configuration as one of these, or null: one comparison of types, since nothing derives from it.
    static GlesConfig* Find(MaterialConfig* config)
    {
        return config && typeid(*config) == typeid(GlesConfig) ? static_cast<GlesConfig*>(config) : nullptr;
    }

    /// Builds on the first call. Null when the graph cannot be drawn.
    GlesProgram* GetGlesProgram(const Material& material, const GlLimits& limits, GlContext& context)
    {
        // A program belongs to the context that built it.
        if (m_context.get() != &context) {
            m_gles.reset();
            m_built = false;
            m_context = context.Share();
        }
        if (!std::exchange(m_built, true)) {
            if (const backend::Program* program = GetProgram(material))
                m_gles = GlesProgram::Build(*program, limits, material.GetID(), context);
        }
        return m_gles.get();
    }

    const backend::Program* GetFlatProgram(const Material& material) { return GetProgram(material); }

private:
    bool m_built = false;
    std::shared_ptr<GlContext> m_context;
    std::unique_ptr<GlesProgram> m_gles;
};

} // namespace lumora::zandel::gles20
