/*
 * Draws material geometry, stencil masks and lines through GL ES 2.0, joining draws where it can.
 * Draw splits blends that need several passes, DrawOnce decides whether a draw fits the open
 * batch, AppendToBatch writes its vertices and indices, and Flush sends the batch to DrawBatch. A
 * batch's program, uniforms and textures are set when it opens but its triangles go out later, so
 * whatever draws outside it must flush first. Each batch writes into a Retained store that
 * outlives it, so that unchanged vertices are not sent again.
 */
#include "GlesRenderer.h"

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/material/blocks/VariableBlocks.h>

#include <cfloat>
#include <cmath>
#include <optional>
#include <utility>

namespace lumora::zandel::gles20 {
namespace {

using namespace backend;

// Each attribute takes four floats in a vertex, whatever it holds, so slot s of vertex v starts at
// float (v * arrays + s) * 4.
constexpr unsigned VectorWidth = 4;
/// The finest step of GL's rasterisers, in pixels: 8 bits of sub-pixel precision are the least that drivers have.
constexpr double SubPixelStep = 1.0 / 256;
/// Bounds what any attribute but the position can be, so that it interpolates to a number.
constexpr float MaxAttribute = 1 << 22;
constexpr GLsizei VectorBytes = VectorWidth * sizeof(float);
constexpr size_t QuadVertices = 4;
/// The most vertices that 16-bit indices reach, in whole quads.
constexpr size_t MaxIndexedVertices = 65536 / QuadVertices * QuadVertices;
/// The batches of a frame that keep their vertices between frames; the rest share the last one and send theirs.
constexpr size_t MaxRetainedBatches = 1024;
/// By columns.
constexpr std::array<float, TransformColumns* VectorWidth> IdentityColumns = {1, 0, 0, 0, 0, 1, 0, 0,
                                                                              0, 0, 1, 0, 0, 0, 0, 1};

/// White, and the coverage ramp that the anti-aliased materials look up: nothing up to u = 1/4, and all from 3/4 on.
constexpr uint8_t WhiteTexel[] = {UINT8_MAX, UINT8_MAX, UINT8_MAX, UINT8_MAX};
constexpr uint8_t EdgeDistribution[] = {UINT8_MAX, UINT8_MAX, UINT8_MAX, 0, UINT8_MAX, UINT8_MAX, UINT8_MAX, UINT8_MAX};

// The shift is multiplied by w so that it survives the perspective division: with x = 2, w = 4, a
// scale of 1 and a shift of 0.1, (2 + 0.4) / 4 = 0.6, which is 0.5 moved by 0.1.
constexpr const char* PlainVertexShader = "attribute vec4 position;\n"
                                          "uniform mat4 toClip;\n"
                                          "uniform vec4 z_place;\n"
                                          "void main()\n"
                                          "{\n"
                                          "    vec4 p = toClip * position;\n"
                                          "    gl_Position = vec4(p.xy * z_place.xy + z_place.zw * p.w, p.zw);\n"
                                          "}\n";
constexpr const char* PlainFragmentShader = "precision mediump float;\n"
                                            "uniform vec4 color;\n"
                                            "void main() { gl_FragColor = color; }\n";

// The copies can be larger than the area drawn, so uv is scaled to the part in use: an area 100
// wide in a copy 400 wide ends at u = 0.25.
constexpr const char* OverlayVertexShader = "attribute vec4 position;\n"
                                            "uniform vec2 scale;\n"
                                            "varying vec2 uv;\n"
                                            "void main()\n"
                                            "{\n"
                                            "    uv = (position.xy * 0.5 + 0.5) * scale;\n"
                                            "    gl_Position = position;\n"
                                            "}\n";
// Both colours come multiplied by their alpha. Where either is transparent the other shows as over nothing.
constexpr const char* OverlayFragmentShader =
    "precision mediump float;\n"
    "uniform sampler2D below;\n"
    "uniform sampler2D layer;\n"
    "varying vec2 uv;\n"
    "void main()\n"
    "{\n"
    "    vec4 l = texture2D(below, uv);\n"
    "    vec4 u = texture2D(layer, uv);\n"
    "    vec3 lower = l.a > 0.0 ? l.rgb / l.a : vec3(0.0);\n"
    "    vec3 upper = u.a > 0.0 ? u.rgb / u.a : vec3(0.0);\n"
    "    vec3 dark = 2.0 * upper * lower;\n"
    "    vec3 light = 1.0 - 2.0 * (1.0 - upper) * (1.0 - lower);\n"
    "    vec3 mixed = mix(dark, light, step(0.5, lower));\n"
    "    gl_FragColor = vec4(u.rgb * (1.0 - l.a) + l.rgb * (1.0 - u.a) + u.a * l.a * mixed, u.a + l.a * (1.0 - u.a));\n"
    "}\n";

// The corners go around the square, so a fan over them gives the triangles 0, 1, 2 and 0, 2, 3,
// which cover it.
constexpr Vector3 WholeClipSpace[] = {
    {-1.0f, -1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f}};

GLenum ToGlWrap(TextureWrapMode::Enum mode)
{
    return mode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
}

} // namespace

GLuint GlesRenderer::BuildProgram(const char* vertexText, const char* fragmentText,
                                  std::initializer_list<AttributeSlot> attributes)
{
    const auto compile = [](GLenum kind, const char* text) {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        return shader;
    };
    // Compile results are not looked at here: a shader that failed makes the link fail, and that
    // is checked below and answered with 0.
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexText);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentText);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Not a structured binding: the checked call is a lambda, which clang before 16 cannot capture one in.
    for (const AttributeSlot& attribute : attributes)
        glBindAttribLocation(program, attribute.first, attribute.second);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

bool GlesRenderer::Create(GlContext& context, const GlLimits& limits)
{
    // A set m_state also tells Release that there is something to give back.
    m_context = &context;
    m_state = &context.GetState();
    StateCache& state = *m_state;
    // The context is new: GL's state is made what the cache assumes.
    state.Reset();
    context.SetRenderer(this);
    m_limits = limits;
    glGenBuffers(1, &m_vertexBuffer);
    glGenBuffers(1, &m_indexBuffer);
    m_white.Create(state, WhiteTexel, GL_NEAREST);
    // Linear filtering is what makes the ramp between its two texels; with nearest filtering it
    // would be a step in the middle.
    m_distribution.Create(state, EdgeDistribution, GL_LINEAR);
    m_plainProgram = BuildProgram(PlainVertexShader, PlainFragmentShader);
    m_overlayProgram = BuildProgram(OverlayVertexShader, OverlayFragmentShader);
    if (m_overlayProgram) {
        // The sampler units never change, so they are set once, while the program is in use.
        state.UseProgram(m_overlayProgram);
        glUniform1i(glGetUniformLocation(m_overlayProgram, "below"), 0);
        glUniform1i(glGetUniformLocation(m_overlayProgram, "layer"), 1);
        m_overlayScale = glGetUniformLocation(m_overlayProgram, "scale");
    }
    for (PixelCopy* copy : {&m_below, &m_layer}) {
        glGenTextures(1, &copy->texture);
        state.SelectTexture(0, copy->texture);
        // GL's default minifying filter wants mipmaps, and ES 2.0 samples a texture whose sides
        // are not powers of two only with clamped edges and no mipmaps. The copies take the size
        // of the drawn area, so both settings are needed.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    m_plainMatrix = m_plainProgram ? glGetUniformLocation(m_plainProgram, "toClip") : -1;
    m_plainFit = m_plainProgram ? glGetUniformLocation(m_plainProgram, PlaceName) : -1;
    m_plainColor = m_plainProgram ? glGetUniformLocation(m_plainProgram, "color") : -1;
    const bool hasCacheProgram = CreateCacheProgram();
    return m_plainProgram != 0 && m_overlayProgram != 0 && hasCacheProgram;
}

void GlesRenderer::Release()
{
    if (!m_state)
        return;
    // An open batch is dropped and not drawn. It has to go before the stores below, since it
    // points at one of them.
    m_batch = {};
    m_context->SetRenderer(nullptr);
    for (const std::unique_ptr<Retained>& retained : m_retained) {
        m_context->Delete(GlObject::Buffer, retained->vertexBuffer);
        m_context->Delete(GlObject::Buffer, retained->indexBuffer);
    }
    m_retained.clear();
    m_retainedUsed = 0;
    for (const GLuint buffer : {m_vertexBuffer, m_indexBuffer})
        m_context->Delete(GlObject::Buffer, buffer);
    m_vertexBuffer = m_indexBuffer = 0;
    m_vertexCapacity = m_indexCapacity = 0;
    for (const GLuint program : {m_plainProgram, m_overlayProgram, m_cacheProgram})
        m_context->Delete(GlObject::Program, program);
    m_plainProgram = m_overlayProgram = m_cacheProgram = 0;
    for (PixelCopy* copy : {&m_below, &m_layer}) {
        m_context->Delete(GlObject::Texture, copy->texture);
        *copy = {};
    }
    m_white.Release(*m_context);
    m_distribution.Release(*m_context);
    // The pointers are cleared last because each deletion goes through the context; from then on a
    // second call returns at once.
    m_state = nullptr;
    m_context = nullptr;
}

bool GlesRenderer::FitPlacement(const Placement& placement, Fit& fit, RectangleT<int>& bounds)
{
    // Only the last placement is remembered, which serves runs of draws in one place. A placement
    // without pixels is remembered too, so it is not worked out again for each draw.
    if (!m_fitted || !(m_fitted->placement == placement)) {
        m_fitted = Fitted{placement, {}, {}, false};
        m_fitted->hasPixels = ComputeFit(placement, m_fitted->fit, m_fitted->bounds);
    }
    fit = m_fitted->fit;
    bounds = m_fitted->bounds;
    return m_fitted->hasPixels;
}

bool GlesRenderer::ComputeFit(const Placement& placement, Fit& fit, RectangleT<int>& bounds)
{
    // The engine's viewport matrix halves a side to whole pixels, and what lies beyond its clip space on an odd side is
    // still on the surface: so GL's viewport is the whole of the draw's pixels, and clip space is fitted to it.
    const ViewportMapping& mapping = placement.mapping;
    bounds = mapping.GetBounds();
    const int width = bounds.GetWidth(), height = bounds.GetHeight();
    if (width <= 0 || height <= 0)
        return false;

    const WindowPoint topLeft = mapping.ToWindow(-1.0, 1.0, 0.0, 1.0);
    const WindowPoint bottomRight = mapping.ToWindow(1.0, -1.0, 0.0, 1.0);
    // The scale is the share of the pixels that clip space spans. If it spans 100 of 101 pixels
    // from the left edge, scaleX is about 0.9901 and the shift about -0.0099: x = -1 stays at -1,
    // and x = 1 lands at 0.9802, which is pixel 100.
    const double scaleX = (bottomRight.x - topLeft.x) / width, scaleY = (bottomRight.y - topLeft.y) / height;
    // Moved up by a step of GL's sub-pixel grid, a pixel centre on a top edge is inside and one on a bottom edge is
    // not, as the engine's rule has it; GL leaves that choice to the driver.
    fit = {static_cast<float>(scaleX), static_cast<float>(scaleY),
           static_cast<float>(scaleX - 1.0 + 2.0 * (topLeft.x - bounds.left) / width),
           static_cast<float>(1.0 - scaleY - 2.0 * (topLeft.y - bounds.top) / height + 2.0 * SubPixelStep / height)};
    // GL counts rows from the bottom, so the bounds are turned over: on a surface 600 high, rows
    // 50 to 250 become 350 to 550, and `top` is then the lower edge. This comes after the fit,
    // which needs the bounds counted from the top.
    bounds = {bounds.left, placement.surfaceHeight - bounds.bottom, bounds.left + width,
              placement.surfaceHeight - bounds.bottom + height};
    return true;
}

bool GlesRenderer::Place(const Placement& placement, Fit& fit)
{
    RectangleT<int> bounds;
    if (!FitPlacement(placement, fit, bounds))
        return false;
    m_state->SetViewport(bounds.left, bounds.top, bounds.GetWidth(), bounds.GetHeight());
    // The viewport does not confine a clear, so the scissor is set to the same area; DrawOverlaid
    // relies on that when it clears.
    m_state->SetScissor(bounds.left, bounds.top, bounds.GetWidth(), bounds.GetHeight());
    return true;
}

void GlesRenderer::Draw(const Geometry& geometry, MaterialProperty& material, const Placement& placement,
                        const Matrix4& toClip, const DrawState& state, FragmentControl control)
{
    if (state.blend == LayerBlend::Overlay)
        return DrawOverlaid(geometry, material, placement, toClip, state, control);
    if (state.blend == LayerBlend::Multiply) {
        // No one blend adds the upper colour where the lower one is transparent to the product: a second draw does.
        DrawState uncovered = state;
        // Both passes run in this order over the same geometry. Their states differ in the blend,
        // so the second cannot join the first's batch.
        uncovered.blend = LayerBlend::MultiplyUncovered;
        DrawOnce(geometry, material, placement, toClip, state, control);
        return DrawOnce(geometry, material, placement, toClip, uncovered, control);
    }
    DrawOnce(geometry, material, placement, toClip, state, control);
}

void GlesRenderer::DrawOnce(const Geometry& geometry, MaterialProperty& material, const Placement& placement,
                            const Matrix4& toClip, const DrawState& state, FragmentControl control)
{
    GlesConfig* config = GlesConfig::Find(material.GetConfig());
    const Material& graph = *material.GetMaterial();
    // The program is built on the first draw that asks for it. A configuration of another kind, or
    // a graph that cannot be built, draws nothing.
    GlesProgram* program = config ? config->GetGlesProgram(graph, m_limits, *m_context) : nullptr;
    if (!program)
        return;
    // An element beyond the room would read as zero: a bone would pull its vertices to the origin.
    if (const GlesProgram::Overflow overflow = program->FindOverflow(std::as_const(material).GetInstanceData());
        overflow.block) {
        if (program->ReportsOverflow())
            Trace(TraceLevel::Warning,
                  "Leaving out the draws of material %u: an array holds %zu elements, and the device has room for "
                  "%zu within %s.\n",
                  graph.GetID(), overflow.elements, overflow.room, overflow.limit);
        return;
    }

    // Most draws are not flat shapes that read more than their vertices, and are drawn as they come.
    const backend::Program& flat = *config->GetFlatProgram(graph);
    std::optional<Geometry> supplied;
    if (FlatShape::Supplies(flat, geometry)) {
        // The caller's geometry is copied only when streams have to be filled in; otherwise the
        // draw reads it in place.
        supplied = geometry;
        m_flatShape.Supply(flat, *supplied, material, toClip, placement.mapping, placement.surfaceHeight);
        // A flat shape's edges follow its place on the screen, which no version names; its wipe coordinates follow its
        // vertices and frame, which the version does.
        for (unsigned edge = Attribute::Edge0; edge <= Attribute::Edge3; ++edge) {
            // With an unknown version, AppendToBatch writes the vertices anew instead of keeping
            // those of the batch before.
            if (supplied->streams[edge].data != geometry.streams[edge].data)
                supplied->version = GeometryVersion::Unknown;
        }
    }
    const Geometry& completed = supplied ? *supplied : geometry;
    const unsigned char* values = std::as_const(material).GetInstanceData();
    std::array<UnitUse, StateCache::TextureUnits> units;
    // A texture that is not current keeps the draw from joining, so the open batch is flushed
    // before BindTextures binds that texture.
    const bool isResolved = ResolveUnits(*program, values, units, m_premultiplied);
    const bool hasPremultiplied = std::any_of(m_premultiplied.begin(), m_premultiplied.end(), [](float reading) {
        return TexelReading::GetKind(reading) == TexelReading::Premultiplied;
    });
    // The cap is lifted when any unit reads premultiplied texels. It is settled before the
    // comparison below because it is part of what a batch must share.
    control.brightest = hasPremultiplied ? FLT_MAX : 1.0f;
    Fit nextFit;
    RectangleT<int> nextBounds;
    // A draw without pixels ends here and leaves the open batch as it was, so later draws can
    // still join it.
    if (!FitPlacement(placement, nextFit, nextBounds))
        return;

    const size_t count = completed.GetVertexCount();
    // The units past the program's samplers are unused in both.
    const auto sampled = static_cast<std::ptrdiff_t>(program->GetSamplers().size());
    // Joining asks for a transform that comes with the vertices, since one in a uniform would be
    // shared by all the draws. Matches goes last because it gathers every value. The vertex limit
    // keeps the indices within 16 bits: 65000 vertices can be joined by 536 more, but not by 537.
    const bool joins = isResolved && m_batch.program == program && program->GetVertexTransform() &&
                       std::equal(units.begin(), units.begin() + sampled, m_batch.units.begin()) &&
                       m_batch.state == state && m_batch.control == control && m_batch.fit == nextFit &&
                       m_batch.bounds == nextBounds && m_batch.vertexCount + count <= MaxIndexedVertices &&
                       program->Matches(values, nextFit, control, m_premultiplied);
    if (!joins) {
        // The open batch draws with the uniforms and textures that GL holds now, so it has to go
        // out before any of them changes.
        Flush();
        m_state->UseProgram(program->GetName());
        Fit fit;
        // The batch is already empty here, so giving up leaves nothing half set up in it.
        if (!BindTextures(*program, values, m_premultiplied) || !Place(placement, fit))
            return;
        program->SetValues(values, fit, control, m_premultiplied);
        m_state->SetDrawState(state);
        // A draw with more vertices than 16-bit indices reach goes out at once, through the shared
        // buffers, and leaves no batch open.
        if (count > MaxIndexedVertices) {
            SubmitVertices(*program, completed, values);
            return SubmitTriangles(*program, completed);
        }
        m_batch = {};
        m_batch.program = program;
        m_batch.units = units;
        m_batch.state = state;
        m_batch.control = control;
        m_batch.fit = nextFit;
        m_batch.bounds = nextBounds;
        // The store is picked when a batch opens, so the n-th batch of a frame can find what the
        // n-th one wrote the last time, as long as the order is steady.
        m_batch.retained = &TakeRetained(*program);
    }
    AppendToBatch(*program, completed, values, completed.version);
}

void GlesRenderer::DrawOverlaid(const Geometry& geometry, MaterialProperty& material, const Placement& placement,
                                const Matrix4& toClip, const DrawState& state, FragmentControl control)
{
    DrawState layer = state;
    layer.blend = LayerBlend::Normal;
    // The pixels are about to be read back, so the draws still waiting in the batch have to reach
    // the surface first.
    Flush();
    GLint alphaBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    Fit fit;
    RectangleT<int> bounds;
    // A surface without alpha cannot hold the layer alone; there it is blended as a normal one.
    if (alphaBits == 0 || !FitPlacement(placement, fit, bounds))
        return Draw(geometry, material, placement, toClip, layer, control);

    // What lies below is saved, the area is cleared, and the layer is drawn alone into it and
    // saved too. The last pass then writes the two copies back, mixed by the overlay shader.
    CopyPixels(bounds, m_below, 0);
    Place(placement, fit);
    // The colour mask applies to glClear as well, so writing is switched on for it. The scissor
    // set by Place keeps the clear within the draw's area.
    m_state->SetColorWrite(true);
    m_state->SetClearColor({0.0f, 0.0f, 0.0f, 0.0f});
    glClear(GL_COLOR_BUFFER_BIT);
    Draw(geometry, material, placement, toClip, layer, control);
    // The layer may still be waiting in the batch, and without this the copy would miss it.
    Flush();
    CopyPixels(bounds, m_layer, 1);

    Place(placement, fit);
    m_state->UseProgram(m_overlayProgram);
    m_state->BindTexture(0, m_below.texture);
    m_state->BindTexture(1, m_layer.texture);
    glUniform2f(m_overlayScale, float(bounds.GetWidth()) / m_below.width, float(bounds.GetHeight()) / m_below.height);
    m_state->SetDrawState({.blend = LayerBlend::Overlay});
    m_vertices.clear();
    for (const Vector3& point : WholeClipSpace)
        m_vertices.insert(m_vertices.end(), {point.x, point.y, 0.0f, 1.0f});
    Upload(GL_ARRAY_BUFFER, m_vertices.data(), m_vertices.size() * sizeof(float));
    // The mask has one bit for each slot, so 1 leaves only the position's array on.
    m_state->EnableAttributes(1);
    m_state->PointAttribute(0, VectorWidth, GL_FLOAT, VectorBytes, 0);
    glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(std::size(WholeClipSpace)));
}

void GlesRenderer::CopyPixels(const RectangleT<int>& bounds, PixelCopy& copy, int unit)
{
    m_state->SelectTexture(unit, copy.texture);
    // Both copies grow together, so that one scale serves them.
    if (bounds.GetWidth() > copy.width || bounds.GetHeight() > copy.height) {
        // Each side grows by itself and never shrinks: an area of 400 by 100 followed by one of
        // 100 by 300 makes a copy of 400 by 300.
        copy.width = std::max(copy.width, bounds.GetWidth());
        copy.height = std::max(copy.height, bounds.GetHeight());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, copy.width, copy.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    // The pixels land at the texture's corner whatever their place on the surface, which is why
    // the overlay needs only a scale and no offset.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, bounds.left, bounds.top, bounds.GetWidth(), bounds.GetHeight());
}

GlesRenderer::UnitUse GlesRenderer::ResolveUnit(const SamplerUse& sampler, const unsigned char* values,
                                                GlesTexture*& gles, float& premultiplied) const
{
    const auto* block = static_cast<const MaterialBlock_TextureVariable*>(sampler.variable);
    Texture* texture = block ? block->GetValue(values).texture.Get() : nullptr;
    gles = GlesTexture::Find(texture);
    premultiplied = TexelReading::Straight;
    if (!gles) {
        // The ramp stands in only for a variable of this name with no texture set; every other
        // gap, also a texture of another kind, reads white. A null `gles` tells the callers that
        // the answer is a built-in texture.
        const bool isRamp = block && !texture && block->GetNameHash() == "Distribution"_id;
        return {isRamp ? &m_distribution : &m_white, {}};
    }
    // The variable's own wrap modes win over the texture's when it overrides them, and u and v are
    // chosen apart.
    const TextureWrapMode::Enum u = block->OverrideWrapMode ? block->WrapModeU : texture->GetWrapMode();
    const TextureWrapMode::Enum v = block->OverrideWrapMode ? block->WrapModeV : texture->GetWrapMode();
    const SamplingState sampling{ToGlWrap(u), ToGlWrap(v)};
    premultiplied = gles->GetTexelReading(sampling);
    return {gles, sampling};
}

bool GlesRenderer::ResolveUnits(const GlesProgram& program, const unsigned char* values,
                                std::array<UnitUse, StateCache::TextureUnits>& units,
                                std::vector<float>& premultiplied) const
{
    const std::vector<SamplerUse>& samplers = program.GetSamplers();
    premultiplied.resize(samplers.size());
    bool isCurrent = true;
    for (size_t unit = 0; unit < samplers.size(); ++unit) {
        GlesTexture* gles = nullptr;
        units[unit] = ResolveUnit(samplers[unit], values, gles, premultiplied[unit]);
        // The loop goes on after a texture that is not current, because DrawOnce still needs every
        // unit's use and reading for the batch that it opens.
        isCurrent = isCurrent && (!gles || gles->IsCurrent(*m_context));
    }
    return isCurrent;
}

bool GlesRenderer::BindTextures(const GlesProgram& program, const unsigned char* values,
                                std::vector<float>& premultiplied)
{
    const std::vector<SamplerUse>& samplers = program.GetSamplers();
    premultiplied.resize(samplers.size());
    for (size_t unit = 0; unit < samplers.size(); ++unit) {
        GlesTexture* gles = nullptr;
        const UnitUse use = ResolveUnit(samplers[unit], values, gles, premultiplied[unit]);
        // Only a null `gles` makes this cast valid, since ResolveUnit then answers one of the two
        // built-in textures.
        if (!gles)
            m_state->BindTexture(static_cast<int>(unit), static_cast<const BuiltInTexture*>(use.texture)->GetName());
        else if (!gles->Bind(*m_context, static_cast<int>(unit), use.sampling))
            return false;
    }
    return true;
}

void GlesRenderer::WriteAttributes(const GlesProgram& program, const Geometry& geometry, float* target)
{
    const size_t count = geometry.GetVertexCount();
    // Counted in floats: with 3 arrays the stride is 12, and slot 1 of vertex 2 starts at 2 * 12 +
    // 4 = 28. Constant columns are not part of it.
    const size_t stride = program.GetArrayCount() * VectorWidth;
    for (unsigned attribute = 0; attribute < Attribute::Count; ++attribute) {
        const int slot = program.GetAttributeSlot(static_cast<Attribute::Enum>(attribute));
        // An attribute that the program does not read takes no room in the vertex.
        if (slot < 0)
            continue;
        const Stream& stream = geometry.streams[attribute];
        const bool isPosition = attribute == Attribute::Position;
        // A program that takes w as 1 reads it from the vertex all the same.
        const unsigned read = isPosition && program.GetPreTransform() == PreTransform::WOne ? 3 : VectorWidth;
        float* next = target + slot * VectorWidth;
        // One attribute is written for all the vertices before the next one, stepping over the
        // others' slots. Positions go in as the geometry has them; where a batch needs them
        // transformed, PlacePositions overwrites them later.
        for (size_t vertex = 0; vertex < count; ++vertex, next += stride) {
            for (unsigned c = 0; c < VectorWidth; ++c) {
                const float value =
                    c < read ? stream.Read(vertex, c, GetAttributeFallback(static_cast<Attribute::Enum>(attribute), c))
                             : 1.0f;
                // A position that is not finite drops its triangles; anything else would leave GL's result undefined.
                next[c] = isPosition          ? value
                          : std::isnan(value) ? 0.0f
                                              : std::clamp(value, -MaxAttribute, MaxAttribute);
            }
        }
    }
}

// Answers 16 zeros when the transform does not come with the vertices; callers check for that
// before they use the result.
GlesRenderer::Columns GlesRenderer::ReadColumns(const GlesProgram& program, const unsigned char* values)
{
    Columns columns = {};
    if (const MaterialBlock* transform = program.GetVertexTransform())
        ReadGlobals(*transform, values + transform->GetInstanceOffset(), 0, columns.size(), columns.data());
    return columns;
}

// Repeats the same 16 floats in every vertex. It fits only programs without a pre-transform, since
// only their stride has room for the columns.
void GlesRenderer::WriteColumns(const GlesProgram& program, const Columns& columns, size_t count, float* target)
{
    const size_t stride = program.GetArrayCount() * VectorWidth;
    float* next = target + program.GetTransformSlot() * VectorWidth;
    for (size_t vertex = 0; vertex < count; ++vertex, next += stride)
        std::copy(columns.begin(), columns.end(), next);
}

void GlesRenderer::SubmitVertices(const GlesProgram& program, const Geometry& geometry, const unsigned char* values)
{
    m_vertices.resize(geometry.GetVertexCount() * program.GetArrayCount() * VectorWidth);
    WriteAttributes(program, geometry, m_vertices.data());
    // A pre-transform leaves no room for columns in the vertices, so they are set as constants.
    // Otherwise every vertex gets its own copy, as the arrays enabled below include the columns.
    if (program.GetPreTransform() != PreTransform::None)
        SetConstantColumns(program, ReadColumns(program, values));
    else if (program.GetVertexTransform())
        WriteColumns(program, ReadColumns(program, values), geometry.GetVertexCount(), m_vertices.data());
    Upload(GL_ARRAY_BUFFER, m_vertices.data(), m_vertices.size() * sizeof(float));
    // One bit for each array from slot 0 on: 3 arrays give (1 << 3) - 1 = 7.
    m_state->EnableAttributes((1u << program.GetArrayCount()) - 1);
    PointAttributes(program, 0);
}

GlesRenderer::Retained& GlesRenderer::TakeRetained(const GlesProgram& program)
{
    if (m_retainedUsed == m_retained.size() && m_retained.size() < MaxRetainedBatches) {
        // The stores are held by pointer, so the one that the batch refers to stays in place when
        // this vector grows.
        auto& made = m_retained.emplace_back(std::make_unique<Retained>());
        glGenBuffers(1, &made->vertexBuffer);
        glGenBuffers(1, &made->indexBuffer);
    }
    // The counter runs on past the end while the index stops at the last store: with 1024 stores,
    // the 1025th batch gets index 1023, as does each one after it.
    Retained& retained = *m_retained[std::min(m_retainedUsed++, m_retained.size() - 1)];
    Layout layout{.transformSlot = program.GetTransformSlot(),
                  .preTransform = program.GetPreTransform(),
                  .attributeCount = program.GetAttributeCount()};
    for (unsigned attribute = 0; attribute < Attribute::Count; ++attribute)
        layout.slots[attribute] = program.GetAttributeSlot(static_cast<Attribute::Enum>(attribute));
    // Vertices written for another layout have their attributes elsewhere, so none of them may
    // count as kept. Clearing the parts is enough to have each draw written anew.
    if (retained.layout != layout) {
        retained.layout = layout;
        retained.parts.clear();
    }
    return retained;
}

void GlesRenderer::AppendToBatch(const GlesProgram& program, const Geometry& geometry, const unsigned char* values,
                                 uint64_t version)
{
    Retained& retained = *m_batch.retained;
    const size_t draw = m_batch.drawCount++;
    const size_t firstVertex = m_batch.vertexCount;
    const size_t count = geometry.GetVertexCount();
    m_batch.vertexCount += count;
    // A draw of the same geometry in the same place as in the batch before finds its vertices and indices there.
    const bool isKept = !m_batch.shifted && draw < retained.parts.size() && version != GeometryVersion::Unknown &&
                        retained.parts[draw].version == version && retained.parts[draw].vertexCount == count;
    if (isKept) {
        // The kept indices are still in the store, so only their number is added, which puts the
        // next draw's indices in the right place.
        m_batch.indexCount += retained.parts[draw].indexCount;
    } else {
        if (draw >= retained.parts.size())
            retained.parts.resize(draw + 1);
        const size_t stride = program.GetArrayCount() * VectorWidth;
        // The store only grows here, so that the later draws of the batch before can still be
        // found; DrawBatch cuts it to size at the end.
        if (retained.vertices.size() < m_batch.vertexCount * stride)
            retained.vertices.resize(m_batch.vertexCount * stride);
        WriteAttributes(program, geometry, retained.vertices.data() + firstVertex * stride);
        m_batch.vertexChange.Add(firstVertex * stride, count * stride);

        m_indices.clear();
        // Indices hold vertex numbers counted from the start of the batch, so they are right only
        // while the draw begins at the same vertex. DrawOnce has already made sure that they fit
        // 16 bits.
        AppendTriangles(geometry, firstVertex, m_indices);
        const size_t firstIndex = m_batch.indexCount;
        m_batch.indexCount += m_indices.size();
        if (retained.indices.size() < m_batch.indexCount)
            retained.indices.resize(m_batch.indexCount);
        std::copy(m_indices.begin(), m_indices.end(), retained.indices.begin() + firstIndex);
        m_batch.indexChange.Add(firstIndex, m_indices.size());

        Retained::Part& part = retained.parts[draw];
        // Once a draw changes its size, all after it lie elsewhere. If draw 0 grows from 4
        // vertices to 6, draw 1 moves from vertex 4 to 6, and neither its vertices nor its indices
        // can be kept.
        m_batch.shifted = m_batch.shifted || part.vertexCount != count || part.indexCount != m_indices.size();
        // The part is replaced as a whole, so that what it remembered of its transform goes with
        // the vertices just overwritten.
        part = {.version = version, .vertexCount = count, .indexCount = m_indices.size()};
    }

    // Without such a transform no draw can join this one, so there are no columns to look after.
    if (!program.GetVertexTransform())
        return;
    const Columns columns = ReadColumns(program, values);
    if (program.GetPreTransform() != PreTransform::None) {
        // The first draw's positions are taken by its transform only when another joins it; until then they are kept
        // as they are, so that a draw alone that moves sends nothing.
        if (draw == 0) {
            m_batch.firstColumns = columns;
            return ReadPositions(program, geometry, m_firstPositions);
        }
        if (draw == 1) {
            // A second draw has come, so the first one's positions, set aside until now, are taken
            // by its transform as well.
            PlacePositions(m_batch, program, 0, 0, &m_batch.firstColumns, m_firstPositions);
            // The draws that join have the same values as the first.
            if (GlesProgram* twin = program.GetPositionGiven()) {
                // The twin has uniforms of its own, which were not set when the batch opened.
                // SetValues acts on the program in use, so the twin is made current first.
                m_state->UseProgram(twin->GetName());
                twin->SetValues(values, m_batch.fit, m_batch.control, m_premultiplied);
            }
        }
        // A kept draw that has not moved already holds the right positions, and this check spares
        // reading them again.
        if (!IsPlaced(retained.parts[draw], &columns)) {
            ReadPositions(program, geometry, m_positions);
            PlacePositions(m_batch, program, draw, firstVertex, &columns, m_positions);
        }
        return;
    }
    if (draw == 0) {
        // A first draw's columns are only remembered, since a draw that stays alone gets them as
        // constants in DrawBatch.
        m_batch.firstColumns = columns;
        return;
    }
    // With a second draw the columns differ between vertices, so the first draw's are written
    // after all, followed by this one's.
    if (draw == 1)
        WriteBatchColumns(program, 0, 0, m_batch.firstColumns);
    WriteBatchColumns(program, draw, firstVertex, columns);
}

void GlesRenderer::ReadPositions(const GlesProgram& program, const Geometry& geometry, std::vector<float>& positions)
{
    const Stream& stream = geometry.streams[Attribute::Position];
    // Where the program takes w as 1, it is set to 1 here too, so that the transform done on these
    // positions agrees with the shader's.
    const bool wFromVertex = program.GetPreTransform() == PreTransform::WFromVertex;
    positions.resize(geometry.GetVertexCount() * VectorWidth);
    for (size_t vertex = 0; vertex < geometry.GetVertexCount(); ++vertex) {
        for (unsigned c = 0; c < VectorWidth; ++c)
            positions[vertex * VectorWidth + c] = stream.Read(vertex, c, GetAttributeFallback(Attribute::Position, c));
        if (!wFromVertex)
            positions[vertex * VectorWidth + 3] = 1.0f;
    }
}

void GlesRenderer::WritePositions(const GlesProgram& program, const Columns* columns, std::span<const float> positions,
                                  float* target)
{
    const size_t stride = program.GetArrayCount() * VectorWidth;
    // The program has to read the position: a slot of -1 would point before the vertex.
    float* next = target + program.GetAttributeSlot(Attribute::Position) * VectorWidth;
    for (size_t first = 0; first + VectorWidth <= positions.size(); first += VectorWidth, next += stride) {
        const float* position = positions.data() + first;
        // No columns means that the positions go back as the geometry gave them, which a draw
        // alone needs.
        if (!columns) {
            std::copy(position, position + VectorWidth, next);
            continue;
        }
        // In the order in which the vertex shader adds up the columns, each rounded as it rounds them.
        const float w = position[3];
        for (unsigned row = 0; row < VectorWidth; ++row) {
            // The matrix lies by columns, so row r is made of the floats r, r + 4, r + 8 and r +
            // 12. With a move of 5 along x in float 12, x = 2 and w = 1 become 2 + 5 = 7.
            const float* by = columns->data() + row;
            next[row] = ((by[0] * position[0] + by[4] * position[1]) + by[8] * position[2]) + by[12] * w;
        }
    }
}

void GlesRenderer::PlacePositions(Batch& batch, const GlesProgram& program, size_t draw, size_t firstVertex,
                                  const Columns* columns, std::span<const float> positions)
{
    Retained::Part& part = batch.retained->parts[draw];
    // Positions already in the wanted state are left alone, and then no change is noted and
    // nothing is sent for them.
    if (IsPlaced(part, columns))
        return;
    const size_t stride = program.GetArrayCount() * VectorWidth;
    WritePositions(program, columns, positions.first(std::min(positions.size(), part.vertexCount * VectorWidth)),
                   batch.retained->vertices.data() + firstVertex * stride);
    // The range covers the draw's whole vertices, since the positions lie between the other
    // attributes.
    batch.vertexChange.Add(firstVertex * stride, part.vertexCount * stride);
    // Remembering which transform the positions were taken by is what lets a later batch keep
    // them. Without columns, the part is marked as holding plain positions.
    part.columns = columns ? *columns : Columns{};
    part.hasColumns = columns != nullptr;
}

void GlesRenderer::SetConstantColumns(const GlesProgram& program, const Columns& columns)
{
    // An attribute whose array is off reads the value set for it, the same for all the vertices.
    const auto slot = static_cast<GLuint>(program.GetTransformSlot());
    // Column 2, for example, is read from floats 8 to 11. The values take effect only while these
    // slots' arrays are off, which the callers see to with their array masks.
    for (unsigned column = 0; column < TransformColumns; ++column)
        glVertexAttrib4fv(slot + column, columns.data() + column * VectorWidth);
}

void GlesRenderer::WriteBatchColumns(const GlesProgram& program, size_t draw, size_t firstVertex,
                                     const Columns& columns)
{
    Retained& retained = *m_batch.retained;
    Retained::Part& part = retained.parts[draw];
    // A draw that did not move since these vertices were written keeps its columns, and nothing is
    // marked to be sent.
    if (part.hasColumns && part.columns == columns)
        return;
    const size_t stride = program.GetArrayCount() * VectorWidth;
    WriteColumns(program, columns, part.vertexCount, retained.vertices.data() + firstVertex * stride);
    m_batch.vertexChange.Add(firstVertex * stride, part.vertexCount * stride);
    part.columns = columns;
    part.hasColumns = true;
}

bool GlesRenderer::AppendTriangles(const Geometry& geometry, size_t base, std::vector<unsigned short>& indices)
{
    const size_t count = geometry.GetVertexCount();
    // Checked before anything is added, so that the casts below cannot wrap: a vertex number of
    // 65536 would become 0.
    if (base + count > MaxIndexedVertices)
        return false;
    // The base moves a draw's own numbering into the batch: with a base of 8, the triangle 0, 1, 2
    // becomes 8, 9, 10.
    const auto add = [&](size_t a, size_t b, size_t c) {
        indices.insert(indices.end(), {static_cast<unsigned short>(base + a), static_cast<unsigned short>(base + b),
                                       static_cast<unsigned short>(base + c)});
    };
    geometry.ForEachTriangle(add);
    return true;
}

void GlesRenderer::Flush()
{
    if (!m_batch.program)
        return;
    // The batch is taken out before it is drawn, so m_batch is already empty while DrawBatch runs
    // and a Flush without draws in between does nothing.
    Batch batch = std::exchange(m_batch, {});
    DrawBatch(batch);
}

void GlesRenderer::DrawBatch(Batch& batch)
{
    const GlesProgram& program = *batch.program;
    Retained& retained = *batch.retained;
    const size_t stride = program.GetArrayCount() * VectorWidth;
    // What the batch before held beyond this one is of no use to the next.
    retained.parts.resize(batch.drawCount);
    // The stores are cut to this batch's size because their sizes are what SendRetained takes as
    // the number of elements.
    retained.vertices.resize(batch.vertexCount * stride);
    retained.indices.resize(batch.indexCount);

    const bool isPreTransformed = program.GetPreTransform() != PreTransform::None;
    // The twin is for positions already transformed, which only a batch of several holds. A draw
    // alone keeps its plain positions and uses the main program.
    GlesProgram* twin = isPreTransformed && batch.drawCount > 1 ? program.GetPositionGiven() : nullptr;
    // Building another program may have put that one in use.
    m_state->UseProgram(twin ? twin->GetName() : program.GetName());
    // The store may still hold transformed positions from an earlier batch of several, so they are
    // put back as they were. When they are plain already, this does nothing.
    if (isPreTransformed && batch.drawCount == 1)
        PlacePositions(batch, program, 0, 0, nullptr, m_firstPositions);
    // This also binds the buffer that PointAttributes refers to below: GL ties an attribute to the
    // array buffer bound at that moment, so the order matters.
    SendRetained(GL_ARRAY_BUFFER, retained.vertexBuffer, retained.vertexCapacity, retained.vertices.data(),
                 retained.vertices.size(), sizeof(float), batch.vertexChange);
    uint32_t arrays = (1u << program.GetArrayCount()) - 1;
    if (isPreTransformed && !twin) {
        // A draw alone gets its own transform. For several without a twin, the positions are
        // transformed already, and the identity keeps the shader from doing it twice.
        SetConstantColumns(program, batch.drawCount == 1 ? batch.firstColumns : IdentityColumns);
    } else if (program.GetVertexTransform() && batch.drawCount == 1) {
        // The transform of a draw alone is the same for all its vertices. An attribute whose array is off reads the
        // value set for it, so the vertices need not hold it.
        const auto slot = static_cast<GLuint>(program.GetTransformSlot());
        // Switches off the columns' four arrays and leaves the rest: with the transform at slot 3,
        // the mask 1111111 becomes 0000111.
        arrays &= ~(((1u << TransformColumns) - 1) << slot);
        for (unsigned column = 0; column < TransformColumns; ++column)
            glVertexAttrib4fv(slot + column, batch.firstColumns.data() + column * VectorWidth);
    }
    m_state->EnableAttributes(arrays);
    PointAttributes(program, 0);
    SendRetained(GL_ELEMENT_ARRAY_BUFFER, retained.indexBuffer, retained.indexCapacity, retained.indices.data(),
                 retained.indices.size(), sizeof(unsigned short), batch.indexChange);
    if (batch.indexCount > 0)
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_SHORT, nullptr);
}

void GlesRenderer::SendRetained(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t count,
                                size_t elementBytes, const Range& change)
{
    target == GL_ARRAY_BUFFER ? m_state->BindArrayBuffer(buffer) : m_state->BindElementBuffer(buffer);
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (count > capacity) {
        // A buffer made anew holds nothing yet.
        capacity = std::max(count, capacity + capacity / 2);
        glBufferData(target, static_cast<GLsizeiptr>(capacity * elementBytes), nullptr, GL_DYNAMIC_DRAW);
        glBufferSubData(target, 0, static_cast<GLsizeiptr>(count * elementBytes), bytes);
        return;
    }
    // An empty range sends nothing, so a batch that equals the one before it costs no upload at
    // all.
    const size_t end = std::min(change.end, count);
    if (change.first < end)
        glBufferSubData(target, static_cast<GLintptr>(change.first * elementBytes),
                        static_cast<GLsizeiptr>((end - change.first) * elementBytes),
                        bytes + change.first * elementBytes);
}

void GlesRenderer::PointAttributes(const GlesProgram& program, size_t firstVertex)
{
    const GLsizei stride = static_cast<GLsizei>(program.GetArrayCount()) * VectorBytes;
    // The offset is in bytes: with 3 arrays the stride is 48, so slot 1 from vertex 10 on starts
    // at 480 + 16 = 496. The vertex buffer has to be bound when this runs.
    for (unsigned slot = 0; slot < program.GetArrayCount(); ++slot)
        m_state->PointAttribute(slot, VectorWidth, GL_FLOAT, stride, firstVertex * stride + slot * VectorBytes);
}

// Draws what SubmitVertices has just uploaded. DrawOnce sends only draws here that have more
// vertices than 16-bit indices reach, so fans and triangle lists go without indices.
void GlesRenderer::SubmitTriangles(const GlesProgram& program, const Geometry& geometry)
{
    const size_t count = geometry.GetVertexCount();
    switch (geometry.topology) {
    case Topology::Fan:
        if (count >= 3)
            glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(count));
        return;
    case Topology::Triangles:
        // Vertices that do not make up a whole triangle are left off: 10 become 9.
        if (count >= 3)
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count / 3 * 3));
        return;
    case Topology::Quads:
        return DrawQuads(program, count);
    case Topology::Indexed:
        m_indices.clear();
        for (size_t i = 0; i + 2 < geometry.indices.size(); i += 3) {
            const auto triangle = geometry.indices.subspan(i, 3);
            // A triangle that names a vertex beyond the geometry is dropped whole, so that GL does
            // not read past the uploaded vertices. Indices left over after the last full three are
            // skipped too.
            if (std::max({triangle[0], triangle[1], triangle[2]}) < count)
                m_indices.insert(m_indices.end(), triangle.begin(), triangle.end());
        }
        return DrawIndexed(m_indices);
    }
}

void GlesRenderer::DrawQuads(const GlesProgram& program, size_t vertexCount)
{
    const size_t usable = vertexCount / QuadVertices * QuadVertices;
    const size_t chunk = std::min(usable, MaxIndexedVertices);
    m_indices.clear();
    for (size_t quad = 0; quad * QuadVertices < chunk; ++quad) {
        const auto first = static_cast<unsigned short>(quad * QuadVertices);
        // Each quad becomes two triangles that share the diagonal from corner 0 to corner 2.
        m_indices.insert(m_indices.end(),
                         {first, static_cast<unsigned short>(first + 1), static_cast<unsigned short>(first + 2), first,
                          static_cast<unsigned short>(first + 2), static_cast<unsigned short>(first + 3)});
    }
    // Each round uses the same indices again from a later vertex on. For 100000 vertices, the
    // first draws 65536 and the second the other 34464, which are 8616 quads or 51696 indices.
    // With no whole quad, the loop does not run.
    for (size_t first = 0; first < usable; first += chunk) {
        // ES 2.0 draws have no base vertex, so the attribute pointers are moved instead. The
        // vertex buffer is still bound, as DrawIndexed binds only the index buffer.
        if (first > 0)
            PointAttributes(program, first);
        const size_t quads = std::min(chunk, usable - first) / QuadVertices;
        DrawIndexed(std::span<const unsigned short>(m_indices).first(quads * 6));
    }
}

void GlesRenderer::Upload(GLenum target, const void* data, size_t size)
{
    const bool isVertices = target == GL_ARRAY_BUFFER;
    isVertices ? m_state->BindArrayBuffer(m_vertexBuffer) : m_state->BindElementBuffer(m_indexBuffer);
    // The buffer only grows, so that a steady frame makes none anew.
    size_t& capacity = isVertices ? m_vertexCapacity : m_indexCapacity;
    if (size > capacity) {
        // Capacity is in bytes here and at least doubles: from 1000, a need of 1200 makes 2000,
        // and a need of 5000 makes 5000.
        capacity = std::max(size, capacity * 2);
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    // Every upload starts at the front of the buffer, so the draw that uses one has to be issued
    // before the next to the same target.
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(size), data);
}

void GlesRenderer::DrawIndexed(std::span<const unsigned short> indices)
{
    if (indices.empty())
        return;
    Upload(GL_ELEMENT_ARRAY_BUFFER, indices.data(), indices.size_bytes());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, nullptr);
}

bool GlesRenderer::PreparePlainShape(std::span<const Vector3> points, const Placement& placement, const Matrix4& toClip)
{
    Fit fit;
    // Without pixels nothing is set up, and the caller must not draw.
    if (!Place(placement, fit))
        return false;

    m_vertices.clear();
    for (const Vector3& point : points)
        m_vertices.insert(m_vertices.end(), {point.x, point.y, point.z, 1.0f});
    float columns[16];
    std::copy(std::begin(toClip.m), std::end(toClip.m), columns);
    m_state->UseProgram(m_plainProgram);
    // The matrix goes over in the order in which it is stored; ES 2.0 takes no request to
    // transpose.
    glUniformMatrix4fv(m_plainMatrix, 1, GL_FALSE, columns);
    glUniform4fv(m_plainFit, 1, fit.data());
    Upload(GL_ARRAY_BUFFER, m_vertices.data(), m_vertices.size() * sizeof(float));
    m_state->EnableAttributes(1);
    m_state->PointAttribute(0, VectorWidth, GL_FLOAT, VectorBytes, 0);
    return true;
}

// A mask raises the stencil where its shape lies, and a null mask lowers it over the whole
// placement. A mask of a kind other than the two shapes below draws nothing.
void GlesRenderer::DrawStencil(const Mask* mask, const Placement& placement, const Matrix4& toClip, uint8_t level)
{
    Flush();
    const bool isShape = mask && (mask->Type == MaskType::ConvexPolygon || mask->Type == MaskType::Triangles);
    if (mask && !isShape)
        return;

    std::span<const Vector3> shape(WholeClipSpace);
    if (mask)
        shape = {mask->GetMaskVertices().begin(), mask->GetMaskVertices().GetCount()};
    // The square used without a mask is in clip space already, so it takes the identity in place
    // of the draw's matrix.
    if (shape.size() < 3 || !PreparePlainShape(shape, placement, mask ? toClip : Matrix4::Identity))
        return;

    m_state->BeginStencilWrite(level, mask ? GL_INCR : GL_DECR);
    const bool isFan = !mask || mask->Type == MaskType::ConvexPolygon;
    // A convex polygon and the whole square are fans and use every point, while a triangle list is
    // cut to whole triangles.
    const auto count = static_cast<GLsizei>(isFan ? shape.size() : shape.size() / 3 * 3);
    glDrawArrays(isFan ? GL_TRIANGLE_FAN : GL_TRIANGLES, 0, count);
    m_state->EndStencilWrite();
}

void GlesRenderer::DrawLine(const Vector3& start, const Vector3& end, const Color& color, float width,
                            const Placement& placement, const Matrix4& toClip)
{
    Flush();
    const Vector3 points[] = {start, end};
    if (!PreparePlainShape(points, placement, toClip))
        return;

    GLfloat widths[2] = {1.0f, 1.0f};
    glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, widths);
    // GL takes any positive width but draws only those in its range, which always includes 1; the
    // clamp also keeps a width of zero or less from being an error.
    glLineWidth(std::clamp(width, widths[0], widths[1]));
    const float alpha = std::clamp(static_cast<float>(color.alpha), 0.0f, 1.0f);
    // The shader writes this colour as it is, so it is multiplied by its alpha here: a red of 1 at
    // an alpha of 0.5 goes over as 0.5.
    glUniform4f(m_plainColor, color.red * alpha, color.green * alpha, color.blue * alpha, alpha);
    glDrawArrays(GL_LINES, 0, 2);
}

} // namespace lumora::zandel::gles20
