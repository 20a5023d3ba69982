#pragma once

#include <lumora/foundation/core/Function.h>
#include <lumora/foundation/core/List.h>
#include <lumora/foundation/core/Referenced.h>
#include <lumora/foundation/diagnostics/ITraceable.h>
#include <lumora/foundation/strings/String.h>
#include <lumora/material/graph/MaterialBlockClass.h>
#include <lumora/material/graph/MaterialPins.h>

#include <cstring>
#include <new>
#include <type_traits>

namespace lumora::zandel {

class Deserializer;
class Serializer;

/// A view of one member that a block saves, loads and compares as part of its material.
struct MaterialBlockSetting {
    enum Format : uint8_t { Absent, Flag, Word, Reals };

    /// The name hash of the attribute.
    uint32_t id = 0;
    Format format = Absent;
    uint8_t size = 0;
    const void* value = nullptr;

    MaterialBlockSetting() = default;

    template <class T>
    MaterialBlockSetting(uint32_t id, const T& member)
        : id(id), format(std::is_same_v<T, bool> ? Flag
                         : std::is_class_v<T>    ? Reals
                                                 : Word),
          size(sizeof(T)), value(&member)
    {
    }
};

/// A block's settings in stored order.
struct MaterialBlockSettings {
    static constexpr uint32_t Capacity = 4;

    MaterialBlockSetting items[Capacity];

    uint32_t GetCount() const
    {
        uint32_t count = 0;
        while (count < Capacity && items[count].format != MaterialBlockSetting::Absent)
            ++count;
        return count;
    }

    const MaterialBlockSetting* begin() const { return items; }
    const MaterialBlockSetting* end() const { return items + GetCount(); }
};

/// One node of a material's shader graph. It computes nothing: it tells the graphics back-end what to compute.
///
/// Builders and the loader make free-standing blocks; `Material::Init` copies them, and only the copies have offsets.
/// A parameter `values` is the start of an instance's value buffer, `records` that of a configuration's buffer.
/// Render thread only. A back-end needs no down-cast to read a block:
///
///     if (block.IsEnabled(records) && block.GetKind() == MaterialBlockKind::BinaryOp)
///         Generate(block.GetSetting<BinaryOperation::Enum>("Operation"_id), block.GetInputs(), block.GetOutputs());
class ZANDEL_API MaterialBlock : public Referenced, public ITraceable {
public:
    static constexpr MaterialBlockClass s_Class{MaterialBlockKind::Other, "MaterialBlock"};
    static constexpr uint32_t s_ClassNameHash = s_Class.GetHash();

    struct InputRecord {
        uint32_t id;
        MaterialInput* input;
    };

    struct OutputRecord {
        uint32_t id;
        MaterialOutput* output;
    };

    /// What one configuration holds for one block.
    struct ZANDEL_API Config {
        explicit Config(uint32_t value) : value(value) {}
        virtual ~Config();

        /// Whether the block contributes to the result.
        bool enabled = false;
        /// The block's word of the configuration key; 0 unless it is configurable.
        uint32_t value;
    };

    using Visitor = function<bool(MaterialBlock*, void*)>;
    using ConstVisitor = function<bool(const MaterialBlock*, void*)>;

    MaterialBlock();
    /// Takes no pins: the derived class adds fresh, unconnected ones.
    MaterialBlock(const MaterialBlock& other);
    ~MaterialBlock() override;
    MaterialBlock& operator=(const MaterialBlock&) = delete;

    /// The copy has no references yet.
    virtual MaterialBlock* Clone() const;
    /// `memory` holds `GetObjectSize` bytes.
    virtual MaterialBlock* CloneInto(void* memory) const;
    virtual uint32_t GetObjectSize() const { return sizeof(MaterialBlock); }
    virtual uint32_t GetClassNameHash() const { return s_ClassNameHash; }
    /// The same for all instances of a template; only the hash tells them apart.
    virtual String GetClassName() const;

    virtual uint32_t GetConfigSize() const { return sizeof(Config); }
    virtual uint32_t GetInstanceValueSize() const { return 0; }
    virtual void ConstructConfig(unsigned char* records, const unsigned int* value) const;
    virtual void DestroyConfig(unsigned char* records) const;
    virtual void ConstructInstanceValue(unsigned char* /*values*/) const {}
    virtual void DestroyInstanceValue(unsigned char* /*values*/) const {}
    /// Assigns over a constructed value.
    virtual void AssignInstanceValue(unsigned char* /*values*/, const unsigned char* /*source*/) const {}
    /// Constructs the value as a copy.
    virtual void CopyInstanceValue(unsigned char* /*values*/, const unsigned char* /*source*/) const {}
    virtual bool IsInstanceValueEqual(const unsigned char*, const unsigned char*) const { return true; }
    virtual void EmitInstanceValue(MemoryTracer*, const unsigned char* /*values*/) const {}
    virtual void EmitConfig(MemoryTracer*, const unsigned char* /*records*/) const {}

    virtual bool IsKindOf(unsigned int classHash) const;
    virtual uint32_t GetTypeHash() const { return GetClassNameHash(); }

    /// The name, `PersistentProperties` and the settings.
    virtual bool Save(Serializer& writer) const;
    virtual bool Load(Deserializer& reader);
    virtual bool SaveInstance(const unsigned char* /*values*/, Serializer&) const { return true; }
    virtual bool LoadInstance(unsigned char* /*values*/, Deserializer&) const { return true; }

    /// Enables the block and those that it reads from in that configuration. False does nothing.
    virtual void SetEnabledFlags(unsigned char* records, bool enable) const;

    virtual bool NeedsRenderCallbacks() const { return false; }
    /// `records` is null while the instance has no configuration.
    virtual void PreRender(unsigned char* /*values*/, const unsigned char* /*records*/) {}
    virtual void PostRender(unsigned char* /*values*/) {}
    /// The back-end's object for this block.
    virtual void* GetImpl() { return nullptr; }
    virtual const void* GetImpl() const { return nullptr; }

    /// Whether `Material::FindBlock` finds it.
    virtual bool IsGlobal() const { return false; }
    /// Whether it has a word in the configuration key.
    virtual bool IsConfigurable() const { return false; }
    virtual bool HasInstanceValue() const { return false; }

    void Emit(MemoryTracer* tracer) override;
    /// Compares class, name, `PersistentProperties` and settings, but not the wiring.
    virtual bool IsEqual(const MaterialBlock& other) const;
    virtual String GetDisplayName() const;
    /// Adds the block's configuration word to `word`, which starts at 0.
    virtual void GatherConfig(const unsigned char* /*values*/, unsigned int& /*word*/) const {}

    virtual const MaterialBlockClass& GetClass() const { return s_Class; }
    virtual MaterialBlockSettings GetSettings() const { return {}; }
    /// Whether the instance value is aligned to four bytes, starts the same in every instance and needs no
    /// destructor. Such values are constructed all at once, from an image.
    virtual bool HasPlainInstanceValue() const { return false; }

    MaterialBlockKind::Enum GetKind() const { return GetClass().GetKind(); }
    const String& GetName() const { return m_name; }
    uint32_t GetNameHash() const { return m_nameHash; }
    /// The name must be unique within a material.
    void SetName(const String& name);

    /// Its format is `Absent` when the block has no such setting.
    MaterialBlockSetting FindSetting(uint32_t id) const;

    /// `T()` when the block has no such setting of that size.
    template <class T>
    T GetSetting(uint32_t id) const
    {
        T result{};
        if (const MaterialBlockSetting setting = FindSetting(id); setting.size == sizeof(T))
            std::memcpy(&result, setting.value, sizeof(T));
        return result;
    }

    void AddMaterialInput(unsigned int id, MaterialInput* input);
    void AddMaterialOutput(unsigned int id, MaterialOutput* output);
    const List<InputRecord>& GetInputs() const { return m_inputs; }
    const List<OutputRecord>& GetOutputs() const { return m_outputs; }
    /// Null, or 0, for a pin that the block lacks.
    MaterialInput* GetInput(unsigned int id) const;
    MaterialOutput* GetOutput(unsigned int id) const;
    unsigned int GetInputId(const MaterialInput* input) const;
    unsigned int GetOutputId(const MaterialOutput* output) const;

    /// A mark that no traversal has used before.
    static int TakeVisitMark();
    /// Visits the blocks that this one reads from and then itself, passing over those that carry `mark`.
    /// False as soon as the visitor answers false or an input turns out not to be connected.
    bool VisitInputPeers(const Visitor& visitor, int mark, void* context);
    bool VisitInputPeers(const ConstVisitor& visitor, int mark, void* context) const;

    uint32_t GetConfigOffset() const { return m_configOffset; }
    const Config& GetConfig(const unsigned char* records) const
    {
        return *reinterpret_cast<const Config*>(records + m_configOffset);
    }
    bool IsEnabled(const unsigned char* records) const { return GetConfig(records).enabled; }
    /// Disables the block and everything that it could read from.
    void ClearEnabledFlags(unsigned char* records) const;

    uint32_t GetInstanceOffset() const { return m_instanceOffset; }

    /// The value that an instance keeps for this block. `V` is the `InstanceValue` of the block's class.
    template <class V>
    const V& GetInstanceValue(const unsigned char* values) const
    {
        return *reinterpret_cast<const V*>(values + m_instanceOffset);
    }

    /// Makes the instance that owns `values` drop its configuration, unless `block` takes no part in it.
    void BlockConfigChanged(unsigned char* values, const MaterialBlock* block) const;

    /// Whether the block's instance value is saved with each instance.
    bool PersistentProperties = false;

protected:
    bool LoadIdentity(Deserializer& reader);
    bool LoadSettings(Deserializer& reader);
    bool HasSameIdentity(const MaterialBlock& other) const;

    /// Writes, or reads, the first `size` bytes of the instance value as one attribute.
    bool SaveInstanceBytes(const unsigned char* values, Serializer& writer, uint32_t id, uint32_t size) const;
    bool LoadInstanceBytes(unsigned char* values, Deserializer& reader, uint32_t id, uint32_t size) const;

    /// Enables this block alone. False when it was enabled before, and so is all that it reads from.
    bool Enable(unsigned char* records) const;
    static void EnablePeer(unsigned char* records, const MaterialInput& input);

private:
    friend class Material;

    static constexpr int NeverVisited = -1;

    template <class Block, class Visit>
    static bool VisitPostOrder(Block& block, int mark, const Visit& visit);
    Config& GetWritableConfig(unsigned char* records) const;

    String m_name;
    uint32_t m_nameHash = 0;
    mutable int m_visitMark = NeverVisited;
    List<InputRecord> m_inputs;
    List<OutputRecord> m_outputs;
    uint32_t m_configOffset = 0;
    uint32_t m_instanceOffset = 0;
};

/// Supplies the reflection and copying of the block class `Derived`, from its `s_Class` and its copy constructor.
///
/// Pins cannot be copied, so a class that has some defines a copy constructor that leaves them to their initialisers.
/// A back-end's replacement for a block class names that class as `Base` and so inherits its identity.
template <class Derived, class Base = MaterialBlock>
class ZANDEL_API MaterialBlockOf : public Base {
public:
    static constexpr uint32_t s_ClassNameHash = Derived::s_Class.GetHash();

    MaterialBlock* Clone() const override { return new Derived(static_cast<const Derived&>(*this)); }
    MaterialBlock* CloneInto(void* memory) const override
    {
        return new (memory) Derived(static_cast<const Derived&>(*this));
    }
    uint32_t GetObjectSize() const override { return sizeof(Derived); }
    uint32_t GetClassNameHash() const override { return s_ClassNameHash; }
    const MaterialBlockClass& GetClass() const override { return Derived::s_Class; }
};

/// A block that is found by name and for which each instance keeps a `V`. Unless `SavedAs` is 0, the first
/// `SavedSize` bytes of the value are saved as that attribute.
template <class V, uint32_t SavedAs = 0, uint32_t SavedSize = sizeof(V)>
class ZANDEL_API MaterialValueBlock : public MaterialBlock {
public:
    using InstanceValue = V;

    V& GetValue(unsigned char* values) const { return *reinterpret_cast<V*>(values + GetInstanceOffset()); }
    const V& GetValue(const unsigned char* values) const { return GetInstanceValue<V>(values); }

    uint32_t GetInstanceValueSize() const override { return sizeof(V); }
    void ConstructInstanceValue(unsigned char* values) const override { new (values + GetInstanceOffset()) V(); }
    void DestroyInstanceValue(unsigned char* values) const override { GetValue(values).~V(); }

    void AssignInstanceValue(unsigned char* values, const unsigned char* source) const override
    {
        GetValue(values) = GetValue(source);
    }

    void CopyInstanceValue(unsigned char* values, const unsigned char* source) const override
    {
        new (values + GetInstanceOffset()) V(GetValue(source));
    }

    bool IsInstanceValueEqual(const unsigned char* values, const unsigned char* other) const override
    {
        return GetValue(values) == GetValue(other);
    }

    bool SaveInstance(const unsigned char* values, Serializer& writer) const override
    {
        return SavedAs == 0 || SaveInstanceBytes(values, writer, SavedAs, SavedSize);
    }

    bool LoadInstance(unsigned char* values, Deserializer& reader) const override
    {
        return SavedAs == 0 || LoadInstanceBytes(values, reader, SavedAs, SavedSize);
    }

    bool IsGlobal() const override { return true; }
    bool HasInstanceValue() const override { return true; }

    /// A derived class that enlarges the value is not taken to keep it plain.
    bool HasPlainInstanceValue() const override
    {
        return std::is_trivially_destructible_v<V> && alignof(V) <= alignof(uint32_t) &&
               GetInstanceValueSize() == sizeof(V);
    }
};

} // namespace lumora::zandel
