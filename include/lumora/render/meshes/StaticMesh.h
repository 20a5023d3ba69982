#pragma once

#include <lumora/render/meshes/MeshBase.h>

namespace lumora::zandel {

/// How a back-end is to keep a static mesh's lists. What the values mean is its own business.
struct MeshBufferType {
    enum Enum : uint32_t {};
    static constexpr Enum Default{1};
};

/// A mesh that moves only as a whole.
class ZANDEL_API StaticMesh : public MeshBase {
public:
    static constexpr uint32_t s_ClassNameHash = "StaticMesh"_id;

    MeshType::Enum GetType() const override { return MeshType::Static; }
    uint32_t GetSerializeType() const override { return s_ClassNameHash; }
    void Emit(MemoryTracer* tracer) override;
    /// Tells a back-end's subclass that the host has changed the lists.
    virtual void UpdateVertices() {}

    /// It is not saved.
    MeshBufferType::Enum GetBufferType() const { return m_bufferType; }
    void SetBufferType(MeshBufferType::Enum type) { m_bufferType = type; }

private:
    MeshBufferType::Enum m_bufferType = MeshBufferType::Default;
};

} // namespace lumora::zandel
