/*
 * Defines the virtual destructor, so deleting through the interface works.
 */
#include "model/ktrowobjectmodel.h"

ktRowObjectModel::~ktRowObjectModel() = default;
