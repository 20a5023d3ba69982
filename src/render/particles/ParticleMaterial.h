#pragma once

namespace lumora::zandel {

class Material;

/// Connects the graph with which all particles are drawn, in batches of up to `batchSize`, to the material's inputs.
void BuildParticleGraph(Material& material, unsigned int batchSize);

} // namespace lumora::zandel
