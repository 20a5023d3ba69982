#pragma once

#include <lumora/foundation/core/Prefetch.h>
#include <lumora/material/graph/Material.h>
#include <lumora/scene/properties/Property.h>

#include <cstring>
#include <type_traits>

namespace lumora::zandel {

class GraphicsDevice;

struct MaterialPropertyMode {
    enum Enum : uint8_t {
        /// The instance chooses its configuration by its own values.
        OwnConfig = 0,
        /// It shares its source's configuration and takes only the values that are enabled there.
        SharedConfig = 1,
    };
};

/// One node's instance of a material: its values for the material's globals, textures and switches, in one
/// allocation, and the configuration that those select.
///
/// Instances of one material that hold the same values may read them from one buffer, which the first write copies
/// (`ShareValues`). An instance that is not initialised counts as having no material. Setting a value allocates only
/// in an instance that shares its values, and an accessor does nothing for a block that the material lacks. Slots
/// belong to one material: take them anew after binding another. Render thread only.
///
///     const StandardBlocks& blocks = instance.GetStandardBlocks();
///     instance.SetSwitch(blocks.OpacityEnabler, opacity < 1.0f);
///     instance.SetGlobal(blocks.Opacity, opacity);
class ZANDEL_API MaterialProperty : public IPropertySerialize {
public:
    static constexpr uint32_t DefaultBlendMode = 2;

    MaterialProperty() = default;
    MaterialProperty(const MaterialProperty& other);
    MaterialProperty(const MaterialProperty& other, MaterialPropertyMode::Enum mode);
    ~MaterialProperty() override;
    MaterialProperty& operator=(const MaterialProperty&) = delete;

    /// Binds the material that the content names, in the current library, and reads the values saved for it.
    bool Load(Deserializer& reader) override;
    bool Save(Serializer& writer) override { return Serialize(writer); }
    /// Writes the material's ID and the values of its blocks that have `PersistentProperties`.
    bool Serialize(Serializer& writer) const;
    void Emit(MemoryTracer* tracer) override;

    /// Constructs the values for the bound material: defaults, or copies from an instance of the same material.
    /// `SharedConfig` needs a source that holds a configuration.
    bool Init(MaterialPropertyMode::Enum mode, const MaterialProperty* source);
    /// Destroys the values. The material and its ID stay, for another `Init`.
    bool Fini();
    /// `Fini`, and forgets the ID.
    bool Reset();
    /// Takes over the other's material, values, configuration and blend mode.
    bool Set(const MaterialProperty& other, MaterialPropertyMode::Enum mode = MaterialPropertyMode::OwnConfig);
    /// Starts over with default values, unless a material of that ID is bound already. Null unbinds, and succeeds.
    bool SetMaterial(const Ref<Material>& material);
    /// The same with what the current library holds under that ID.
    bool SetMaterial(unsigned int id);

    bool operator==(const MaterialProperty& other) const;

    bool IsInitialized() const { return m_initialized; }
    uint32_t GetMaterialID() const { return m_materialID; }
    Material* GetMaterial() const { return m_initialized ? m_material.Get() : nullptr; }
    MaterialPropertyMode::Enum GetMode() const { return m_mode; }
    /// How the draw is blended with what lies behind it. The engine only carries it to the back-end.
    uint32_t GetBlendMode() const { return m_blendMode; }
    void SetBlendMode(uint32_t mode) { m_blendMode = mode; }

    /// Whoever issues a draw brackets it with these two. `PreRender` leaves the instance with its configuration.
    void PreRender(GraphicsDevice& device);
    void PostRender(GraphicsDevice& device);
    bool IsInRender() const { return m_inRender; }
    void EnsureConfig()
    {
        if (m_initialized && !m_config) [[unlikely]]
            ChooseConfig();
    }
    /// Brings the blenders and "OpacityPremultiplyEnabler" into step with the configuration's premultiplied flag.
    void ApplyConfigUpdates();
    /// Null from a change of choice until the next `EnsureConfig`.
    MaterialConfig* GetConfig() const { return m_config.Get(); }
    /// False also without a configuration.
    bool IsPremultiplied() const { return m_config && m_config->IsPremultiplied(); }

    /// The value buffer, as blocks take it; null while the instance is not initialised. Writable, so it counts as a
    /// change.
    unsigned char* GetInstanceData();
    const unsigned char* GetInstanceData() const { return m_initialized ? m_values.GetData() : nullptr; }

    /// Whether no value can have changed since `MarkValuesSeen` with that `state`, the writer's own note of what it
    /// stored. Every setter that stores something new, the writable `GetInstanceData` and every binding count as a
    /// change. A node that writes the same values each frame skips them while this holds.
    bool AreValuesSeenAs(uint8_t state) const { return !m_valuesChanged && m_seenState == state; }
    void MarkValuesSeen(uint8_t state)
    {
        m_valuesChanged = false;
        m_seenState = state;
    }

    /// Reads the values from the buffer of another instance of the material that holds the same, or offers this one's
    /// to the next, until a write. Without `mayAllocate` it only joins, or takes the place that shared values left, and
    /// allocates nothing. Cheap to repeat while nothing changes. An instance that has shared twice keeps its own values
    /// from then on, so that values that keep changing never allocate in a steady frame.
    void ShareValues(bool mayAllocate = true)
    {
        if (!m_sharingTried && !m_shared)
            TryToShareValues(mayAllocate);
    }
    bool SharesValues() const { return m_shared != nullptr; }

    /// Starts to bring the switches, the opacity and the textures, with which the values begin, into the cache.
    void PrefetchValues() const { Prefetch(m_values.GetData(), PerFrameValuesSize); }

    const StandardBlocks& GetStandardBlocks() const
    {
        return m_initialized ? m_material->GetStandardBlocks() : StandardBlocks::None;
    }

    /// The slot of any other block, by a search: `FindSlot<MaterialBlock_Chooser<Vector3>>("BlendEnabler"_id)`.
    template <class Block>
    MaterialSlot<typename Block::InstanceValue> FindSlot(uint32_t nameHash) const
    {
        return m_initialized ? m_material->FindBlock<Block>(nameHash) : static_cast<Block*>(nullptr);
    }

    /// Null when the block is missing.
    template <class V>
    const V* GetValue(MaterialSlot<V> slot) const
    {
        return slot ? &At(slot) : nullptr;
    }

    /// For numbers, vectors, colours, matrices and arrays, which never change the configuration. A value that holds the
    /// same bits as the one there writes nothing, so that a draw that sets what it set last frame is no change.
    template <class V>
    void SetGlobal(MaterialSlot<V> slot, const std::type_identity_t<V>& value)
    {
        static_assert(std::is_same_v<V, ArrayValue> || requires { MaterialValueTraits<V>::Type; });
        if (!slot)
            return;
        if constexpr (std::is_trivially_copyable_v<V>) {
            if (std::memcmp(&At(slot), &value, sizeof(V)) == 0)
                return;
        }
        Write(slot) = value;
    }

    /// Makes an array a view of elements that the caller keeps alive while the instance is drawn. Only the first call
    /// allocates.
    template <class Element>
    void SetArray(MaterialSlot<ArrayValue> slot, const Element* elements, unsigned int count)
    {
        if (slot)
            Write(slot).elements.Set(reinterpret_cast<const unsigned char*>(elements), count * sizeof(Element));
    }

    /// These drop the configuration when they change a block that takes part in it.
    void SetChoice(MaterialSlot<ChooserValue> slot, Choice::Enum choice)
    {
        SetConfigurable(slot, &ChooserValue::choice, choice);
    }

    template <Choice::Enum On>
    void SetSwitch(MaterialSwitch<On> slot, bool on)
    {
        SetChoice(slot, slot.GetChoice(on));
    }

    void SetBoneInfluences(MaterialSlot<BoneTransformValue> slot, BoneInfluences::Enum influences)
    {
        SetConfigurable(slot, &BoneTransformValue::influences, influences);
    }

    /// False when the block is missing.
    bool SetBlenderAlgorithm(MaterialSlot<BlenderValue> slot, BlenderAlgorithm::Enum algorithm)
    {
        return SetConfigurable(slot, &BlenderValue::algorithm, algorithm);
    }

    bool SetBlenderAlgorithm(unsigned int nameHash, BlenderAlgorithm::Enum algorithm);

    /// False also when the switch is missing.
    template <Choice::Enum On>
    bool IsSwitchOn(MaterialSwitch<On> slot) const
    {
        return slot && At(slot).choice == On;
    }

    /// Whether a texture ID is set; the texture itself may be missing.
    bool HasTexture(MaterialSlot<TextureValue> slot) const { return slot && At(slot).id != 0; }
    Texture* GetTexture(MaterialSlot<TextureValue> slot) const { return slot ? At(slot).texture.Get() : nullptr; }
    /// False when the block is missing. The configuration stays.
    bool SetTexture(MaterialSlot<TextureValue> slot, const Ref<Texture>& texture);
    /// Sets the ID alone and lets go of the texture; `ReloadTexture` then looks it up.
    bool SetTextureID(MaterialSlot<TextureValue> slot, uint32_t id);

    /// The same by the name hash of a texture variable.
    bool HasTexture(unsigned int nameHash) const;
    Texture* GetTexture(unsigned int nameHash) const;
    bool SetTexture(unsigned int nameHash, const Ref<Texture>& texture);
    /// Looks the variable's texture up anew in the current library.
    void ReloadTexture(unsigned int nameHash);
    /// The texture, among those of this instance, whose `AddressKey` is `key`.
    Ref<Texture> FindTargetTexture(unsigned int key) const;

private:
    friend class MaterialBlock;

    /// As in the built-in materials.
    static constexpr size_t PerFrameValuesSize = 160;

    template <class V>
    V& At(MaterialSlot<V> slot) const
    {
        return *reinterpret_cast<V*>(const_cast<unsigned char*>(m_values.GetData()) + slot.m_valueOffset);
    }

    /// Where a write goes when there is no memory to copy shared values into.
    template <class V>
    static V& Discarded()
    {
        static V value;
        return value = V();
    }

    template <class V>
    V& Write(MaterialSlot<V> slot)
    {
        NoteChange();
        if (!OwnValues()) [[unlikely]]
            return Discarded<V>();
        return At(slot);
    }

    void NoteChange()
    {
        m_valuesChanged = true;
        m_sharingTried = false;
    }

    template <class V, class Field>
    bool SetConfigurable(MaterialSlot<V> slot, Field V::*field, Field value)
    {
        if (!slot)
            return false;

        if (At(slot).*field != value) [[unlikely]] {
            NoteChange();
            if (!OwnValues())
                return false;
            At(slot).*field = value;
            DropConfigIfEnabled(slot.m_configOffset);
        }
        return true;
    }

    /// Gives a sharing instance values of its own; false without memory.
    bool OwnValues() { return !m_shared || StopSharing(); }
    void TryToShareValues(bool mayAllocate);
    void ChooseConfig();
    /// The blocks' `PreRender`, or their `PostRender`.
    [[gnu::noinline]] void CallRenderBlocks(bool before);
    bool StopSharing();
    void LeaveSharedValues();
    void DropConfigIfEnabled(uint32_t configOffset);
    void AssignValues(const MaterialProperty& source);
    bool LoadBlockValue(Deserializer& reader);
    /// The configuration's lists for `SharedConfig`, else the material's.
    const List<MaterialBlock*>& GetInstanceValueBlocks() const;
    const List<MaterialBlock*>& GetRenderCallbackBlocks() const;

    Ref<Material> m_material;
    Ref<MaterialConfig> m_config;
    /// Starts with a pointer back to this object, which `GetInstanceData` renews, since a `List` moves its elements
    /// as bytes.
    Buffer_NoRef<unsigned char> m_values;
    /// While set, `m_values` is a view of its buffer.
    SharedMaterialValues* m_shared = nullptr;
    uint32_t m_materialID = 0;
    uint32_t m_blendMode = DefaultBlendMode;
    bool m_initialized = false;
    bool m_inRender = false;
    MaterialPropertyMode::Enum m_mode = MaterialPropertyMode::OwnConfig;
    bool m_valuesChanged = true;
    uint8_t m_seenState = 0;
    bool m_sharingTried = false;
    /// How often an instance joins shared values before it keeps its own for good.
    static constexpr uint8_t MaxSharings = 2;
    uint8_t m_sharingsLeft = MaxSharings;
};

} // namespace lumora::zandel

template <>
inline constexpr bool lumora::IsRelocatable<lumora::zandel::MaterialProperty> = true;
