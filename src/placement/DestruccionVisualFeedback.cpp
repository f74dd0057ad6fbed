/*
 * Registers a behaviour that binds no fields and overrides no callbacks.
 */
#include "placement/DestruccionVisualFeedback.h"

void DestruccionVisualFeedback::bind(gf::ClassBinder<DestruccionVisualFeedback>&) {}

GF_REGISTER(DestruccionVisualFeedback, "DestruccionVisualFeedback");
