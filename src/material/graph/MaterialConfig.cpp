// Configurations, and how a material builds and caches them.

#include <lumora/material/graph/MaterialConfig.h>

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/material/blocks/VariableBlocks.h>
#include <lumora/material/graph/Material.h>

#include <algorithm>

namespace lumora::zandel {

namespace {

// The order of the words counts. Different keys can share a hash, so GetConfig still compares the
// keys themselves.
uint32_t HashKey(const List<unsigned int>& key)
{
    NameHasher hasher;
    for (const unsigned int word : key)
        hasher.Add(word);
    return hasher.GetHash();
}

// The class test must come first, because the cast is valid for texture variables alone.
bool IsPremultipliedTexture(const MaterialBlock& block, const unsigned char* records)
{
    return block.IsKindOf(MaterialBlock_TextureVariable::s_ClassNameHash) &&
           static_cast<const MaterialBlock_TextureVariable&>(block).IsOpacityPremultiplied(records);
}

} // namespace

MaterialConfig::MaterialConfig() = default;

MaterialConfig::~MaterialConfig() = default;

void MaterialConfig::Emit(MemoryTracer* tracer)
{
    const size_t listed =
        m_enabledBlocks.GetCount() + m_instanceValueBlocks.GetCount() + m_renderCallbackBlocks.GetCount();
    tracer->EmitAllocation(sizeof(MaterialConfig) + listed * sizeof(MaterialBlock*) + m_records.GetCount(),
                           MemoryType::Material);
}

// Appends one word for each configurable block, even when that word stays 0, because BuildConfig
// matches words to blocks by position.
bool Material::GatherBlockConfig(const unsigned char* values, List<unsigned int>& key) const
{
    key.Reserve(key.GetCount() + m_configurableBlocks.GetCount());
    for (const MaterialBlock* block : m_configurableBlocks) {
        unsigned int word = 0;
        block->GatherConfig(values, word);
        key.Add(word);
    }
    return true;
}

Ref<MaterialConfig> Material::GetConfigFor(const unsigned char* values)
{
    // The scratch key is reused between calls, and gathering appends to it, so it has to be
    // emptied first.
    m_scratchKey.RemoveAll();
    GatherBlockConfig(values, m_scratchKey);
    return GetConfig(m_scratchKey);
}

Ref<MaterialConfig> Material::GetConfig(const List<unsigned int>& key)
{
    const uint32_t hash = HashKey(key);
    // The cache is sorted by hash. The loop tries the run of equal hashes and, without a match,
    // stops just past it, which is where a new entry keeps the order. With hashes 3, 7, 7, 9 and a
    // new key of hash 7, the entry goes in at index 3.
    const CachedConfig* cached = std::ranges::lower_bound(m_configs, hash, {}, &CachedConfig::keyHash);
    for (; cached != m_configs.end() && cached->keyHash == hash; ++cached) {
        if (cached->key == key)
            return cached->config;
    }

    const auto position = static_cast<unsigned int>(cached - m_configs.begin());
    Ref<MaterialConfig> config = BuildConfig(key);
    // A failed build is not cached, so the next request tries again.
    if (config)
        m_configs.Insert(position, {hash, key, config});
    return config;
}

Ref<MaterialConfig> Material::BuildConfig(const List<unsigned int>& key) const
{
    Ref<MaterialConfig> config = ClassFactory::Instance()->Create<MaterialConfig>(MaterialConfig::s_ClassNameHash);
    if (!m_initialized || !config || !config->m_records.Resize(static_cast<int>(m_configSize)))
        return nullptr;

    unsigned char* records = config->m_records.GetWritableData();
    const unsigned int* nextWord = key.begin();
    for (const MaterialBlock* block : m_blocks) {
        // Words go to configurable blocks in m_blocks order, so m_configurableBlocks must keep
        // that order too. With key {5, 2} and three blocks of which the last two are configurable,
        // the blocks get 0, 5 and 2.
        const unsigned int word = block->IsConfigurable() && nextWord != key.end() ? *nextWord++ : 0;
        block->ConstructConfig(records, &word);
    }

    // The enabled flags live in the records, so each block's Config must be constructed before the
    // walks start. A block that neither result reaches stays disabled and is left out of the lists
    // below.
    Position_In.GetPeerBlock()->SetEnabledFlags(records, true);
    Color_In.GetPeerBlock()->SetEnabledFlags(records, true);

    for (MaterialBlock* block : m_blocks) {
        if (!block->IsEnabled(records))
            continue;

        config->m_enabledBlocks.Add(block);
        if (block->HasInstanceValue())
            config->m_instanceValueBlocks.Add(block);
        if (block->NeedsRenderCallbacks())
            config->m_renderCallbackBlocks.Add(block);
        // One enabled premultiplied texture is enough to set the flag for the whole configuration.
        config->m_premultiplied |= IsPremultipliedTexture(*block, records);
    }
    return config;
}

} // namespace lumora::zandel
