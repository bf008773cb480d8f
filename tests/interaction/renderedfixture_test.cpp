#include "interaction/offscreenchart.h"
