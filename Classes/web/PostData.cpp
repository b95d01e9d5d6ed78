#include "Classes/web/PostData.h"

PostData* PostData::create(int number, std::string text) { return new PostData(number, std::move(text)); }
