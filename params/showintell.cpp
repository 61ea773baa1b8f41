#include "params/showintell.h"

ShowIntell::ShowIntell() = default;

ShowIntell::~ShowIntell() = default;
