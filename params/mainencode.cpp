#include "params/mainencode.h"

MainEncode::MainEncode() = default;

MainEncode::~MainEncode() = default;
