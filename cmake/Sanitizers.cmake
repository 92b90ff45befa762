# VIBREL_SANITIZE=address,undefined or VIBREL_SANITIZE=thread
if(VIBREL_SANITIZE)
  add_compile_options(-fsanitize=${VIBREL_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${VIBREL_SANITIZE})
endif()
