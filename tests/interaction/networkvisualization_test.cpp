#include "interaction/networkvisualization.h"
