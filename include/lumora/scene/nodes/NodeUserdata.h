#pragma once

#include <lumora/foundation/core/Binary.h>
#include <lumora/foundation/core/NameHash.h>
#include <lumora/foundation/diagnostics/ITraceable.h>

namespace lumora {
class MemoryStream;
}

namespace lumora::zandel {

class Node;

/// Something that a host or a subsystem hangs on a node and that is saved with it.
///
/// A node holds a chain of them, at most one of each class, and shares it with its clones. To be loaded again a class
/// has to be registered with the class factory under the name whose hash `GetType` answers.
class ZANDEL_API NodeUserdata : public Referenced, public ITraceable {
public:
    static constexpr uint32_t NoType = "None"_id;

    ~NodeUserdata() override;

    /// What tells the entries of a chain apart.
    virtual uint32_t GetClassHash() const { return NoType; }
    /// What content records; the class hash unless overridden.
    virtual uint32_t GetType() const { return GetClassHash(); }
    virtual bool Save(MemoryStream& /*stream*/, Node* /*node*/) { return true; }
    /// The stream points into the content: copy what is to be kept.
    virtual bool Load(MemoryStream& /*stream*/, Node* /*node*/) { return true; }
    virtual bool Reload(Node* /*node*/) { return true; }
    void Emit(MemoryTracer* /*tracer*/) override {}

    Ref<NodeUserdata> next;
};

/// Stands in for a saved entry of a class that is not registered, and saves it again as it was.
/// A chain holds one for each such type.
class ZANDEL_API UnknownUserdata : public NodeUserdata {
public:
    static constexpr uint32_t ClassHash = "UnknownUserdata"_id;

    explicit UnknownUserdata(uint32_t type) : m_type(type) {}

    uint32_t GetClassHash() const override { return ClassHash; }
    uint32_t GetType() const override { return m_type; }
    bool Save(MemoryStream& stream, Node* node) override;
    bool Load(MemoryStream& stream, Node* node) override;

    const Binary& GetBytes() const { return m_bytes; }

private:
    uint32_t m_type;
    Binary m_bytes;
};

} // namespace lumora::zandel
