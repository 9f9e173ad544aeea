library(testthat)
library(belrovin)

test_check("belrovin")
