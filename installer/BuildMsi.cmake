# Builds Veridane01.msi from Veridane01.wxs.in with wixl, the same bytes for the
# same inputs: the product code follows the version, the package code the
# version and the packed file, the packed file's date and the package's dates
# are SOURCE_DATE_EPOCH (else the last commit's time).
# The name, maker and version come from VERSION_HEADER (resources/Version.h).
# cmake -DSCR= -DICON= -DVERSION_HEADER= -DTEMPLATE= -DOUTPUT= -DWIXL=
#   -DMSIBUILD= -DSOURCE_DIR= -P BuildMsi.cmake
cmake_minimum_required(VERSION 3.20)
set(upgrade_code "1537C354-0E0C-4DF1-BFDC-B64744EE4911")

function(header_value name out)
  file(STRINGS ${VERSION_HEADER} line REGEX "^#define ${name} ")
  if(NOT line MATCHES "^#define ${name} \"(.*)\"$")
    message(FATAL_ERROR "no ${name} in ${VERSION_HEADER}")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
header_value(VD_COMPANY_NAME VD_COMPANY_NAME)
header_value(VD_PROGRAM_TITLE VD_PROGRAM_TITLE)
header_value(VD_MAKER_WEB_ADDRESS VD_MAKER_WEB_ADDRESS)
header_value(VD_VERSION_TEXT VD_VERSION)

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR NOT epoch)
    set(epoch 315532800)  # 1980-01-01, the earliest date a cabinet holds
  endif()
endif()
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
string(TIMESTAMP date "%Y/%m/%d %H:%M:%S" UTC)

get_filename_component(work ${OUTPUT}.work ABSOLUTE)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
file(COPY_FILE ${SCR} ${work}/Veridane01.scr)
file(COPY_FILE ${ICON} ${work}/Veridane01.ico)
execute_process(COMMAND touch -d @${epoch} ${work}/Veridane01.scr ${work}/Veridane01.ico COMMAND_ERROR_IS_FATAL ANY)

file(SHA256 ${work}/Veridane01.scr scr_hash)
string(UUID VD_PRODUCT_CODE NAMESPACE ${upgrade_code} NAME "product ${VD_VERSION}" TYPE SHA1 UPPER)
string(UUID package_code NAMESPACE ${upgrade_code} NAME "package ${VD_VERSION} ${scr_hash}" TYPE SHA1 UPPER)
set(VD_UPGRADE_CODE ${upgrade_code})
set(VD_SCR Veridane01.scr)
set(VD_ICON Veridane01.ico)
configure_file(${TEMPLATE} ${work}/Veridane01.wxs @ONLY)

execute_process(COMMAND ${WIXL} -o ${work}/Veridane01.msi Veridane01.wxs
  WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)
# wixl removes the older version after installing this one (then a file of
# the same version stays the old one): the older version goes first, right
# after InstallValidate.
execute_process(COMMAND ${MSIBUILD} ${work}/Veridane01.msi -q
  "UPDATE `InstallExecuteSequence` SET `Sequence` = 1401 WHERE `Action` = 'RemoveExistingProducts'"
  COMMAND_ERROR_IS_FATAL ANY)
# wixl stamps the package with a random package code and the time of day.
file(WRITE ${work}/_SummaryInformation.idt
  "PropertyId\tValue\ni2\tl255\n_SummaryInformation\tPropertyId\n"
  "9\t{${package_code}}\n12\t${date}\n13\t${date}\n")
execute_process(COMMAND ${MSIBUILD} ${work}/Veridane01.msi -i ${work}/_SummaryInformation.idt
  COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${work}/Veridane01.msi ${OUTPUT})
file(REMOVE_RECURSE ${work})
