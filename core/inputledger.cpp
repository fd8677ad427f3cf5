#include "inputledger.h"
