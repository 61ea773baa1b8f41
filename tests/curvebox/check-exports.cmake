# Checks that LIBRARY's dynamic symbol table defines exactly the nine exported
# functions, as code, under their type-carrying names.
# Usage: cmake -DNM=<nm> -DLIBRARY=<libcurvebox.so> -P check-exports.cmake

set(expected
    _Z14createCurveboxv                   # createCurvebox()
    _Z12getPublicKeyB5cxx11Pvb            # getPublicKey(void*, bool)
    # encrypt(void*, std::string, std::string, std::string&, bool)
    _Z7encryptPvNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES5_RS5_b
    # decrypt(void*, std::string, std::string, std::string&)
    _Z7decryptPvNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES5_RS5_
    _Z15destroyCurveboxPv                 # destroyCurvebox(void*)
    # base64_encode(void*, std::string&, std::string&)
    _Z13base64_encodePvRNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES6_
    # base64_decode(void*, std::string&, std::string&)
    _Z13base64_decodePvRNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES6_
    # ED25519_gen_from_private_key(void*, std::string&)
    _Z28ED25519_gen_from_private_keyPvRNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE
    # ED25519_sign(void*, const std::string&, std::string&)
    _Z12ED25519_signPvRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEERS5_)

if(NOT NM OR NOT LIBRARY)
    message(FATAL_ERROR "usage: cmake -DNM=<nm> -DLIBRARY=<library> -P check-exports.cmake")
endif()
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()

set(found)
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) ([^ ]+)$")
        set(type ${CMAKE_MATCH_1})
        set(name ${CMAKE_MATCH_2})
        list(FIND expected ${name} index)
        if(index EQUAL -1)
            message(SEND_ERROR "unexpected exported symbol: ${type} ${name}")
        elseif(NOT type STREQUAL "T")
            message(SEND_ERROR "${name} is exported as '${type}', not as code")
        endif()
        list(APPEND found ${name})
    endif()
endforeach()

foreach(name IN LISTS expected)
    list(FIND found ${name} index)
    if(index EQUAL -1)
        message(SEND_ERROR "missing export: ${name}")
    endif()
endforeach()
list(LENGTH found count)
message(STATUS "${LIBRARY}: ${count} exported symbols")
