#pragma once
// Failures of seed propagation: a mut_MesException carrying the looked-up
// text of its key, thrown with the source position; and the interruption.
#include "atr_Translate.h"
#include "mut_MesException.h"
#include "nex_Exception.h"
#include "uti_InterruptedException.h"

#define MDP_THROW(key) NEX_THROW(mut_MesException(atr_Translate(key), false))
#define MDP_INTERRUPTED() NEX_THROW(uti_InterruptedException(2))
