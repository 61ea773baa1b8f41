#include "params/sendcertificate.h"

SendCertificate::SendCertificate() = default;

SendCertificate::~SendCertificate() = default;
