#pragma once

#include <lumora/foundation/core/Buffer.h>
#include <lumora/material/graph/MaterialBlock.h>

namespace lumora::zandel {

/// One variant of a material: which of its blocks take part, given the choices of an instance.
///
/// The material makes it through the class factory, never changes it again and shares it among all instances with the
/// same choices. A back-end may register a derived class to keep its compiled program here. The blocks are the
/// material's, so use a configuration only while that lives.
class ZANDEL_API MaterialConfig : public Referenced, public ITraceable {
public:
    static constexpr uint32_t s_ClassNameHash = "MaterialConfig"_id;

    MaterialConfig();
    ~MaterialConfig() override;

    void Emit(MemoryTracer* tracer) override;

    /// What `MaterialBlock::GetConfig` and `MaterialBlock::IsEnabled` read.
    const unsigned char* GetRecords() const { return m_records.GetData(); }
    /// Whether an enabled texture variable holds colours that are already multiplied by their alpha.
    bool IsPremultiplied() const { return m_premultiplied; }

    /// The enabled blocks, each after those that it reads from: a program that can be run from first to last.
    const List<MaterialBlock*>& GetEnabledBlocks() const { return m_enabledBlocks; }
    const List<MaterialBlock*>& GetInstanceValueBlocks() const { return m_instanceValueBlocks; }
    const List<MaterialBlock*>& GetRenderCallbackBlocks() const { return m_renderCallbackBlocks; }

private:
    friend class Material;

    Buffer_NoRef<unsigned char> m_records;
    bool m_premultiplied = false;
    List<MaterialBlock*> m_enabledBlocks;
    List<MaterialBlock*> m_instanceValueBlocks;
    List<MaterialBlock*> m_renderCallbackBlocks;
};

} // namespace lumora::zandel
