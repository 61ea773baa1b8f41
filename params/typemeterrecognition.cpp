#include "params/typemeterrecognition.h"

TypeMeterRecognition::TypeMeterRecognition() = default;

TypeMeterRecognition::~TypeMeterRecognition() = default;
