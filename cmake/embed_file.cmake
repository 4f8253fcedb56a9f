# embed_file(INPUT OUTPUT): writes OUTPUT as the bytes of INPUT, "0x12," each, for an array's
# initialiser. Rewritten when INPUT changes (it is a configure dependency).
function(embed_file input output)
  file(READ "${input}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes
         "${bytes}")
  file(CONFIGURE OUTPUT "${output}" CONTENT "${bytes}\n" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${input}")
endfunction()
