// The renderer's one built-in program for render caches: a texture, times one colour, in the state that the material
// path gives a plain textured sprite.

#include "RenderCaches.h"

#include "GlesRenderer.h"

#include <algorithm>

namespace lumora::zandel::gles20 {
namespace {

// Slots are bound to their names when the program is built and double as bits in DrawCache: slots
// 0 and 1 enable the mask 3.
constexpr GLuint PositionSlot = 0;
constexpr GLuint UVSlot = 1;
/// A position as four floats, then its texture coordinates.
constexpr GLint PositionWidth = 4;
constexpr GLint UVWidth = 2;
// Six floats, so 24 bytes a vertex, with the texture coordinates starting at byte 16.
constexpr GLsizei CacheVertexBytes = (PositionWidth + UVWidth) * sizeof(float);

// z_place scales and then shifts the position in clip space. The shift is multiplied by w so that
// it survives the perspective divide unchanged: with scale 0.5 and shift 0.5, x = 2 at w = 2
// becomes 2, which divides to 1, just as 1 * 0.5 + 0.5 does.
constexpr const char* CacheVertexShader = "attribute vec4 position;\n"
                                          "attribute vec2 uv;\n"
                                          "uniform mat4 toClip;\n"
                                          "uniform vec4 z_place;\n"
                                          "varying vec2 v_uv;\n"
                                          "void main()\n"
                                          "{\n"
                                          "    v_uv = uv;\n"
                                          "    vec4 p = toClip * position;\n"
                                          "    gl_Position = vec4(p.xy * z_place.xy + z_place.zw * p.w, p.zw);\n"
                                          "}\n";
// As the materials do: colours leave multiplied by their alpha, which is 1 where the draw does not blend. A
// premultiplied texture's colours already are, by its own alpha; a texture of alpha alone is white. The second control
// is the texture's `TexelReading`.
constexpr const char* CacheFragmentShader =
    "precision mediump float;\n"
    "uniform sampler2D map;\n"
    "uniform vec4 color;\n"
    "uniform vec2 control;\n"
    "varying vec2 v_uv;\n"
    "void main()\n"
    "{\n"
    "    vec2 uv = mix(v_uv, fract(v_uv), vec2(mod(floor(control.y / 4.0), 2.0), floor(control.y / 8.0)));\n"
    "    float reading = mod(control.y, 4.0);\n"
    "    vec4 t = texture2D(map, uv);\n"
    "    if (reading > 1.5)\n"
    "        t.rgb = vec3(1.0);\n"
    "    vec4 c = t * color;\n"
    "    float a = control.x > 0.5 ? clamp(c.a, 0.0, 1.0) : 1.0;\n"
    "    bool premultiplied = reading > 0.5 && reading < 1.5;\n"
    "    vec3 rgb = clamp(c.rgb, 0.0, 1.0) * (premultiplied ? clamp(color.a, 0.0, 1.0) : a);\n"
    "    gl_FragColor = vec4(rgb, a);\n"
    "}\n";

bool HasValidIndices(const CachedShape& shape)
{
    // One index at or past the vertex count refuses the whole shape, since the draw would read
    // beyond the uploaded vertices.
    return std::all_of(shape.indices.begin(), shape.indices.end(),
                       [&](unsigned short index) { return index < shape.positions.size(); });
}

} // namespace

bool GlesRenderer::CreateCacheProgram()
{
    m_cacheProgram = BuildProgram(CacheVertexShader, CacheFragmentShader, {{PositionSlot, "position"}, {UVSlot, "uv"}});
    if (!m_cacheProgram)
        return false;
    // glUniform1i writes to the program in use, so this comes before the sampler is set. Unit 0 is
    // the one DrawCache binds its texture to.
    m_state->UseProgram(m_cacheProgram);
    glUniform1i(glGetUniformLocation(m_cacheProgram, "map"), 0);
    // Locations stay fixed once a program is linked, so they are looked up here and not at each
    // draw.
    m_cacheMatrix = glGetUniformLocation(m_cacheProgram, "toClip");
    m_cacheFit = glGetUniformLocation(m_cacheProgram, PlaceName);
    m_cacheColor = glGetUniformLocation(m_cacheProgram, "color");
    m_cacheControl = glGetUniformLocation(m_cacheProgram, "control");
    return true;
}

// Checks the shape and its placement before it touches the program's state, then builds one
// interleaved vertex list, sets the uniforms and draws. A shape that fails a check, or whose
// texture cannot be bound, is left out without a report.
void GlesRenderer::DrawCache(const CachedShape& shape, const Placement& placement, const Matrix4& toClip,
                             const DrawState& state, bool blend)
{
    // Stands ahead of the early returns, so it runs even when this shape is not drawn.
    Flush();
    const size_t count = shape.positions.size();
    // Without indices the positions are a fan around the first: four of them give the triangles
    // 0-1-2 and 0-2-3.
    const bool isFan = shape.indices.empty();
    if (!m_cacheProgram || count < 3 || (!isFan && !HasValidIndices(shape)))
        return;
    Fit fit;
    if (!Place(placement, fit))
        return;

    // The shader takes this number apart: the remainder by 4 is the kind of texel, 4 wraps u and 8
    // wraps v. So 13 = 8 + 4 + 1 wraps both ways and reads premultiplied colours.
    float reading = TexelReading::Straight;
    if (GlesTexture* texture = shape.texture) {
        const GLenum wrap = texture->GetWrapMode() == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        reading = texture->GetTexelReading({wrap, wrap});
        if (!texture->Bind(*m_context, 0, {wrap, wrap}))
            return;
    } else {
        // The program samples unit 0 in any case, so a shape without a texture needs one bound
        // there too.
        m_state->BindTexture(0, m_white.GetName());
    }

    m_vertices.clear();
    for (size_t i = 0; i < count; ++i) {
        const Vector3& p = shape.positions[i];
        // The list of coordinates may be shorter than that of positions; the vertices past its end
        // get (0, 0).
        const Vector2 uv = i < shape.uvs.size() ? shape.uvs[i] : Vector2(0.0f, 0.0f);
        m_vertices.insert(m_vertices.end(), {p.x, p.y, p.z, 1.0f, uv.x, uv.y});
    }
    float columns[16];
    std::copy(std::begin(toClip.m), std::end(toClip.m), columns);
    m_state->UseProgram(m_cacheProgram);
    glUniformMatrix4fv(m_cacheMatrix, 1, GL_FALSE, columns);
    glUniform4fv(m_cacheFit, 1, fit.data());
    glUniform4f(m_cacheColor, shape.color.red, shape.color.green, shape.color.blue, shape.color.alpha);
    glUniform2f(m_cacheControl, blend ? 1.0f : 0.0f, reading);
    m_state->SetDrawState(state);
    // Comes before PointAttribute, because attribute offsets refer to the buffer that is bound
    // when they are set.
    Upload(GL_ARRAY_BUFFER, m_vertices.data(), m_vertices.size() * sizeof(float));
    m_state->EnableAttributes((1u << PositionSlot) | (1u << UVSlot));
    m_state->PointAttribute(PositionSlot, PositionWidth, GL_FLOAT, CacheVertexBytes, 0);
    m_state->PointAttribute(UVSlot, UVWidth, GL_FLOAT, CacheVertexBytes, PositionWidth * sizeof(float));
    if (isFan)
        glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(count));
    else
        DrawIndexed(shape.indices);
}

} // namespace lumora::zandel::gles20
