// A material in content: its blocks in filing order, each with its connections, and then the two result inputs.

#include <lumora/material/graph/Material.h>

#include "material/blocks/BlockRegistry.h"

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/foundation/diagnostics/Trace.h>

#include <algorithm>

namespace lumora::zandel {

namespace {

constexpr uint32_t BlockTag = "MaterialBlock"_id;
constexpr uint32_t InputTag = "MaterialInput"_id;

// A connection is stored as the peer's name hash and the id of its output. The input must be
// connected, since the peer is dereferenced at once.
bool WritePeer(Serializer& writer, const MaterialInput& input)
{
    const MaterialBlock& peer = *input.GetPeerBlock();
    return writer.WriteAttribute("PeerID"_id, peer.GetNameHash()) &&
           writer.WriteAttribute("PeerOutputID"_id, peer.GetOutputId(input.GetPeer()));
}

bool SaveInput(Serializer& writer, const MaterialBlock::InputRecord& record)
{
    ScopedTag tag(writer, InputTag);
    // Close is called here instead of being left to the destructor, so that its failure reaches
    // the caller.
    return tag && writer.WriteAttribute("InputID"_id, record.id) && WritePeer(writer, *record.input) && tag.Close();
}

// The type goes into the tag itself because the reader needs it to create the block before that
// block can load anything.
bool SaveBlock(Serializer& writer, const MaterialBlock& block)
{
    ScopedTag tag(writer, BlockTag, block.GetTypeHash());
    return tag && block.Save(writer) &&
           std::ranges::all_of(block.GetInputs(), [&](const auto& record) { return SaveInput(writer, record); }) &&
           tag.Close();
}

bool SaveResult(Serializer& writer, uint32_t tagId, const MaterialInput& input)
{
    ScopedTag tag(writer, tagId);
    return tag && WritePeer(writer, input) && tag.Close();
}

/// Reads free-standing blocks and connects them. A block can name only those read before it, so there are no cycles.
class GraphReader {
public:
    explicit GraphReader(Deserializer& reader) : m_reader(reader) {}

    bool ReadBlocks()
    {
        for (ChildNodes child(m_reader, BlockTag); child.Next();) {
            if (!ReadBlock())
                return false;
        }
        return true;
    }

    /// The output that feeds the result input stored under that tag; null on failure.
    MaterialOutput* ReadResult(uint32_t tagId, const char* missingPeerMessage)
    {
        const ScopedNode node(m_reader, tagId);
        Connection connection;
        if (!node || !ReadConnection(connection))
            return nullptr;

        const LoadedBlock* peer = Find(connection.peerId);
        if (!peer) {
            Trace(TraceLevel::Error, missingPeerMessage);
            return nullptr;
        }
        // An output id that the peer does not have also gives null, without a trace.
        return peer->block->GetOutput(connection.outputId);
    }

private:
    struct LoadedBlock {
        Ref<MaterialBlock> block;
        /// The length of the longest chain that ends in the block.
        uint32_t depth = 1;
    };

    struct Connection {
        uint32_t peerId = 0;
        uint32_t outputId = 0;
    };

    const LoadedBlock* Find(uint32_t nameHash)
    {
        const auto position = m_blocks.Find(nameHash);
        return position.item ? &position->value : nullptr;
    }

    bool ReadConnection(Connection& connection) const
    {
        return m_reader.ReadAttribute("PeerID"_id, connection.peerId) &&
               m_reader.ReadAttribute("PeerOutputID"_id, connection.outputId);
    }

    bool ReadBlock()
    {
        uint32_t type = 0;
        if (!m_reader.ReadAttribute(zandelNodeHashValue::Type, type))
            return false;

        // A block that cannot be made or read matters only if another one names it.
        LoadedBlock loaded;
        // A result of 0 from FindStoredBlockClass means there is no class to create, and the block
        // stays null.
        if (const uint32_t blockClass = FindStoredBlockClass(type))
            loaded.block = ClassFactory::Instance()->Create<MaterialBlock>(blockClass);
        // Skipping counts as success here. The loss shows later, when ReadInput or ReadResult
        // looks for the skipped block and does not find it.
        if (!loaded.block || !loaded.block->Load(m_reader))
            return true;

        for (ChildNodes child(m_reader, InputTag); child.Next();) {
            if (!ReadInput(loaded))
                return false;
        }

        // The name is known once Load has run, and the block enters the map after its inputs are
        // read. An input that names its own block therefore finds no peer and fails.
        const uint32_t nameHash = loaded.block->GetNameHash();
        // Connections name blocks by this hash, so a second block with the same one would make
        // them ambiguous.
        if (Find(nameHash)) {
            Trace(TraceLevel::Error, "Material::Load - Duplicate block IDs exist in this material\n");
            return false;
        }
        return m_blocks.Insert(nameHash, std::move(loaded)).item != nullptr;
    }

    bool ReadInput(LoadedBlock& loaded)
    {
        uint32_t inputId = 0;
        Connection connection;
        if (!m_reader.ReadAttribute("InputID"_id, inputId) || !ReadConnection(connection))
            return false;

        const LoadedBlock* peer = Find(connection.peerId);
        if (!peer) {
            Trace(TraceLevel::Error, "Material::Load - Can't find peer block for input %d\n", inputId);
            return false;
        }

        MaterialInput* input = loaded.block->GetInput(inputId);
        MaterialOutput* output = peer->block->GetOutput(connection.outputId);
        // A peer already at the limit would put this block one beyond it. With a limit of 3, a
        // chain of three blocks loads and a fourth block is refused. This bounds the recursion of
        // the walks over the graph.
        if (!input || !output || peer->depth == Material::MaxGraphDepth)
            return false;

        input->SetPeer(output);
        // The deepest peer decides: inputs fed from depths 2 and 4 give this block depth 5. A
        // block without inputs keeps 1.
        loaded.depth = std::max(loaded.depth, peer->depth + 1);
        return true;
    }

    Deserializer& m_reader;
    HashedMap<unsigned int, LoadedBlock> m_blocks;
};

} // namespace

bool Material::Save(Serializer& writer)
{
    // A built-in material writes nothing and still reports success, so saving a set that contains
    // one goes on.
    if (m_builtIn)
        return true;
    // Saving needs the blocks in order and both results connected, so a material that is not
    // initialized is refused.
    if (!m_initialized)
        return false;

    ScopedTag tag(writer, s_ClassNameHash, s_ClassNameHash);
    // The reader finds a peer among the blocks read before, so m_blocks has to list a block after
    // those that feed it. The results come last because they may name whichever block was stored.
    return tag && m_properties.Save(writer) &&
           std::ranges::all_of(m_blocks, [&](const MaterialBlock* block) { return SaveBlock(writer, *block); }) &&
           SaveResult(writer, "Position_In"_id, Position_In) && SaveResult(writer, "Color_In"_id, Color_In) &&
           tag.Close();
}

bool Material::Load(Deserializer& reader)
{
    // Live instances are laid out for the graph that the material has.
    if (m_initialized)
        return true;

    GraphReader graph(reader);
    if (!m_properties.Load(reader) || !graph.ReadBlocks())
        return false;

    // Both outputs are looked up before either result input is changed. If one is missing,
    // Position_In and Color_In keep the peers they had.
    MaterialOutput* position =
        graph.ReadResult("Position_In"_id, "Material::Load - Can't find peer block for Position_In\n");
    if (!position)
        return false;
    MaterialOutput* color = graph.ReadResult("Color_In"_id, "Material::Load - Can't find peer block for Color_In\n");
    if (!color)
        return false;

    Position_In.SetPeer(position);
    Color_In.SetPeer(color);
    // Init runs while graph is still in scope, so the references it holds keep the loaded blocks
    // alive throughout.
    if (!Init()) {
        Trace(TraceLevel::Error, "Material::Load - Init failure\n");
        return false;
    }
    return true;
}

} // namespace lumora::zandel
