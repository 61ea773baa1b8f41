#include "params/ftp.h"

FTP::FTP() = default;

FTP::~FTP() = default;
