#pragma once

#include <lumora/foundation/core/HashedMap.h>
#include <lumora/material/graph/MaterialConfig.h>
#include <lumora/material/graph/StandardBlocks.h>
#include <lumora/scene/properties/PrimitiveProperty.h>
#include <lumora/scene/properties/PropertyList.h>
#include <lumora/scene/properties/PropertyTable.h>

namespace lumora::zandel {

struct SharedMaterialValues;
/// Frees what is left of values that no instance shares any more.
void FreeSharedMaterialValues(SharedMaterialValues* shared);

/// How something is shaded: a graph of blocks that ends in a vertex position and a fragment colour.
///
/// Connect free-standing blocks to `Position_In` and `Color_In`, then call `Init`. It copies the blocks that those two
/// reach, and from then on the material is fixed and works only with its copies; the originals may serve another
/// material. Nodes draw with it through a `MaterialProperty`. Render thread only.
///
/// The lists are in filing order: depth first from the position and then from the colour, inputs in pin order, each
/// block once and after all that it reads from.
class ZANDEL_API Material : public Referenced, public ITraceable {
public:
    static constexpr uint32_t s_ClassNameHash = "Material"_id;
    /// The longest chain of blocks that content may hold. Walking a graph recurses, so this bounds the stack.
    static constexpr uint32_t MaxGraphDepth = 1024;

    struct MaterialBlockNameLookupEntry {
        uint32_t nameHash;
        uint32_t classHash;
        MaterialBlock* block;
    };

    Material();
    ~Material() override;
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    /// A built-in material writes nothing and succeeds; any other must be initialised.
    virtual bool Save(Serializer& writer);
    /// Reads the graph and initialises the material. One that is initialised already keeps its graph.
    virtual bool Load(Deserializer& reader);
    /// False, with the material as it was, for an unconnected input, a cycle or two blocks of one name.
    virtual bool Init();
    void Emit(MemoryTracer* tracer) override;

    /// Compares the IDs and the blocks, but not their wiring.
    bool operator==(const Material& other) const;

    uint32_t GetID() const { return ID; }
    bool IsInitialized() const { return m_initialized; }
    /// A built-in material is never saved and outlasts its library's `Clear`.
    bool IsBuiltIn() const { return m_builtIn; }
    void SetBuiltIn(bool builtIn) { m_builtIn = builtIn; }

    const List<MaterialBlock*>& GetBlocks() const { return m_blocks; }
    const List<MaterialBlock*>& GetConfigurableBlocks() const { return m_configurableBlocks; }
    const List<MaterialBlock*>& GetRenderCallbackBlocks() const { return m_renderCallbackBlocks; }
    const List<MaterialBlock*>& GetInstanceValueBlocks() const { return m_instanceValueBlocks; }
    const StandardBlocks& GetStandardBlocks() const { return m_standardBlocks; }
    uint32_t GetConfigSize() const { return m_configSize; }
    uint32_t GetInstanceSize() const { return m_instanceSize; }

    /// The global block of that name, when it is of class `T`. A binary search.
    template <class T>
    T* FindBlock(unsigned int nameHash) const
    {
        return static_cast<T*>(FindGlobalBlock(nameHash, T::s_ClassNameHash));
    }

    /// The block of that name, global or not, of whatever class.
    MaterialBlock* FindBlockByName(uint32_t nameHash) const;
    /// This material's copy of the output that `input` is connected to; null when it has none.
    MaterialOutput* FindMaterialOutput(const MaterialInput* input) const;

    /// Visits the blocks in filing order. False as soon as the visitor answers false or an input is not connected.
    bool VisitInputPeersViaTree(const MaterialBlock::Visitor& visitor, void* context);
    bool VisitInputPeersViaTree(const MaterialBlock::ConstVisitor& visitor, void* context) const;

    /// Appends the configuration key of an instance's values: one word for each configurable block.
    bool GatherBlockConfig(const unsigned char* values, List<unsigned int>& key) const;
    /// The configuration for a key. Only the first request builds it and allocates. Empty before `Init`.
    Ref<MaterialConfig> GetConfig(const List<unsigned int>& key);

    ExtendedProperty<unsigned int> ID;
    using Properties = PropertyTable<PropertyRow<zandelNodeHashValue::ID, &Material::ID>>;
    Vector4MaterialInput Position_In;
    Vector4MaterialInput Color_In;

private:
    friend class MaterialProperty;

    struct CachedConfig {
        uint32_t keyHash;
        List<unsigned int> key;
        Ref<MaterialConfig> config;
    };

    static bool SizeOfBlocksVisitor(MaterialBlock* block, void* context);
    static bool InitializeBlocksVisitor(MaterialBlock* block, void* context);

    void RegisterProperties();
    bool CopyBlocks();
    void PushMaterialBlock(MaterialBlock* copy);
    bool LayOutInstanceValues();
    void BuildLookupTable();
    void DestroyBlocks();
    MaterialBlock* FindGlobalBlock(uint32_t nameHash, uint32_t classHash) const;

    Ref<MaterialConfig> GetConfigFor(const unsigned char* values);
    Ref<MaterialConfig> BuildConfig(const List<unsigned int>& key) const;

    void ConstructInstanceValues(unsigned char* values) const;
    void CopyInstanceValues(unsigned char* values, const unsigned char* source) const;
    void DestroyInstanceValues(unsigned char* values) const;
    /// An exact copy, premultiplied flags too, behind the header.
    void DuplicateInstanceValues(unsigned char* values, const unsigned char* source) const;
    bool HasSameInstanceLayout(const Material& other) const;

    StandardBlocks m_standardBlocks;
    PropertyList m_properties;
    mutable HashedMap<unsigned int, MaterialBlock*> m_blocksByName;
    /// The global blocks, sorted by name hash.
    List<MaterialBlockNameLookupEntry> m_lookupTable;
    List<MaterialBlock*> m_blocks;
    List<MaterialBlock*> m_configurableBlocks;
    List<MaterialBlock*> m_renderCallbackBlocks;
    List<MaterialBlock*> m_instanceValueBlocks;
    /// The blocks whose instance values are not plain, and so are not in `m_defaultValues`.
    List<MaterialBlock*> m_managedValueBlocks;
    List<MaterialBlock*> m_blenders;
    /// Sorted by the hash of the key.
    List<CachedConfig> m_configs;
    /// Reused by `GetConfigFor`, so that asking for a known configuration allocates nothing.
    List<unsigned int> m_scratchKey;
    Buffer_NoRef<unsigned char> m_blockMemory;
    /// The image of a new instance's value buffer.
    Buffer_NoRef<unsigned char> m_defaultValues;
    uint32_t m_configSize = 0;
    uint32_t m_instanceSize = 0;
    /// The values that the instances shared last, which the next one to share may join; not counted.
    SharedMaterialValues* m_sharedValues = nullptr;
    bool m_initialized = false;
    bool m_builtIn = false;
};

} // namespace lumora::zandel
