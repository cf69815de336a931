#include "storage/datamodule.h"

TdmData* dmData = nullptr;

TdmData::TdmData() = default;
TdmData::~TdmData() = default;
