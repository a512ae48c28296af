#pragma once

// The five registers, in this order.
enum class SacramentType {
    baptism,
    firstCommunion,
    confirmation,
    marriage,
    funeral,
};
