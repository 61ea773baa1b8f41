/*
 * Defines the storage log category; by default warnings and worse pass.
 */
#include "storage/storagelogging.h"

Q_LOGGING_CATEGORY(lcStorage, "zelvo.storage", QtWarningMsg)
