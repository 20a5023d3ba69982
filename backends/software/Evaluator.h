#pragma once

#include "Program.h"
#include "Rasterizer.h"
#include "Sampler.h"

namespace lumora::zandel::software {

/// How many vertices or fragments go through each instruction together.
constexpr size_t Lanes = 64;

/// Pixels of one triangle that wait to be shaded.
struct Fragments {
    size_t count = 0;
    int x[Lanes], y[Lanes];
    /// Of the triangle's second and third vertex.
    float weight1[Lanes], weight2[Lanes];
    float depth[Lanes], inverseW[Lanes];
};

/// Runs the program of one draw after another. Its storage only grows.
class Evaluator {
public:
    /// Binds an instance's values and computes what is the same for the whole draw. False when a texture is unusable.
    bool BeginDraw(const backend::Program& program, const unsigned char* values, PixelCache& cache, int surfaceHeight);
    bool HasPremultipliedTexture() const;

    void ShadeVertices(const backend::Geometry& geometry);
    /// x, y, z and w in clip space.
    const float* GetPosition(size_t vertex) const { return &m_vertices[vertex * GetVertexSize()]; }

    void BeginTriangle(const std::array<size_t, 3>& vertices, const Triangle& triangle);
    void ShadeFragments(const Fragments& fragments);
    /// One channel of the fragments that were shaded last.
    const float* GetColor(size_t channel) const { return &m_registers[m_program->color[channel] * Lanes]; }

private:
    static constexpr size_t PositionSize = 4;

    size_t GetVertexSize() const { return PositionSize + m_program->varyings.size(); }
    float* GetLanes(backend::Register name) { return &m_registers[name * Lanes]; }

    bool BindSampler(Sampler& sampler, const MaterialBlock* variable, PixelCache& cache) const;
    void ChooseFilters(const Triangle& triangle);

    void Run(backend::Stage::Enum stage, size_t count);
    void Execute(const backend::Instruction& instruction, size_t count);
    void LoadAttribute(const backend::Instruction& instruction, size_t count);
    void LoadVarying(const backend::Instruction& instruction, size_t count);
    void LoadFragmentCoord(const backend::Instruction& instruction, size_t count);
    void LoadElement(const backend::Instruction& instruction, size_t count);

    const backend::Program* m_program = nullptr;
    const unsigned char* m_values = nullptr;
    int m_surfaceHeight = 0;
    std::vector<float> m_registers;
    std::vector<Sampler> m_samplers;
    /// For each vertex its position and then its varyings.
    std::vector<float> m_vertices;

    const backend::Geometry* m_geometry = nullptr;
    size_t m_firstVertex = 0;
    /// The varyings at the triangle's vertices.
    std::array<const float*, 3> m_corners = {};
    const Fragments* m_fragments = nullptr;
};

} // namespace lumora::zandel::software
