#include "params/ktpushsubscription.h"

KTPushSubscription::KTPushSubscription() = default;

KTPushSubscription::~KTPushSubscription() = default;
