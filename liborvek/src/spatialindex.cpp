#include "liborvek/src/spatialindex.h"

namespace orvek {

// Compiled once here so that every user of the stage's index shares one copy of the tree's code.
template class RTree<Actor*, double, 2, double, 8, 4>;

} // namespace orvek
